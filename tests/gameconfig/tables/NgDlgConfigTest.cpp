// "ngdlgcfg.xml": dialogue lines by id, the first of a repeated id, has_next for any non-zero value,
// a line without an id empties the table, and the setters change loaded lines only.
#include "NgDlgConfig.h"
#include "TableTest.h"

namespace {

using Dialogues = cfgtest::TableTest<NgDlgConfig>;

const char* kLines = "<d><l id=\"13\" type=\"1\" direction=\"1\" role_tex=\"lead.png\" name=\"Lead\" next_id=\"14\""
                     " has_next=\"1\" audio=\"v13.mp3\" posx=\"-20\" posy=\"300\" content=\"Hello &amp; welcome\"/>"
                     "<l id=\"14\" content=\"second\"/><l id=\"13\" content=\"repeat\"/></d>";

} // namespace

TEST_F(Dialogues, ReadsLinesAndKeepsTheFirstOfAnId)
{
    ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", kLines));
    const NgDlgRow* line = table->GetDialog(13);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(1u, line->type);
    EXPECT_EQ(1u, line->direction);
    EXPECT_EQ("lead.png", line->role_tex);
    EXPECT_EQ("Lead", line->name);
    EXPECT_EQ(14u, line->next_id);
    EXPECT_TRUE(line->has_next);
    EXPECT_EQ("v13.mp3", line->audio);
    EXPECT_EQ(-20, line->posx);
    EXPECT_EQ(300, line->posy);
    // The text of the first row, decoded; "repeat" would mean that the second row with id 13 had
    // replaced it.
    EXPECT_EQ("Hello & welcome", line->content);
    ASSERT_NE(nullptr, table->GetDialog(14));
    EXPECT_FALSE(table->GetDialog(14)->has_next);
    EXPECT_EQ(nullptr, table->GetDialog(0));
    EXPECT_EQ(nullptr, table->GetDialog(15));
}

TEST_F(Dialogues, HasNextIsAnyNonZeroValue)
{
    // The value is read as a number, so 2 and -1 count as true, while "no" reads as 0 and is false
    // like a missing attribute.
    const std::pair<const char*, bool> cases[] = {
        {" has_next=\"1\"", true}, {" has_next=\"2\"", true},  {" has_next=\"-1\"", true},
        {" has_next=\"0\"", false}, {"", false},              {" has_next=\"no\"", false},
    };
    for (const auto& c : cases) {
        // Every case uses id 1, and the table is emptied so that the lookup can only find the line
        // of this case.
        table->Clear();
        ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", std::string("<d><l id=\"1\"") + c.first + "/></d>"));
        EXPECT_EQ(c.second, table->GetDialog(1)->has_next) << c.first;
    }
}

TEST_F(Dialogues, SettersChangeOnlyLoadedLines)
{
    ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", kLines));
    // The name comes before the texture in the call; both are texts, so swapped arguments would
    // still compile.
    table->SetDialogRole(13, "Player", "male.png");
    table->SetDialogAudio(13, "male13.mp3");
    EXPECT_EQ("Player", table->GetDialog(13)->name);
    EXPECT_EQ("male.png", table->GetDialog(13)->role_tex);
    EXPECT_EQ("male13.mp3", table->GetDialog(13)->audio);
    // Standard output is captured to show that setters called with an unknown id or 0 do nothing
    // and print nothing. GetCapturedStdout ends the capture, so the two calls belong together.
    testing::internal::CaptureStdout();
    table->SetDialogRole(99, "Player", "male.png");
    table->SetDialogAudio(99, "x.mp3");
    table->SetDialogRole(0, "Player", "male.png");
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, table->GetDialog(99));
    EXPECT_EQ("second", table->GetDialog(14)->content);
    EXPECT_EQ("", table->GetDialog(14)->name);
    // A reload brings back the file's speaker.
    table->Clear();
    ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", kLines));
    EXPECT_EQ("Lead", table->GetDialog(13)->name);
}

TEST_F(Dialogues, ALineWithoutAnIdOrNoLinesEmptiesTheTable)
{
    struct Case
    {
        const char* xml;
        const char* logged;
    };
    // Records are counted from 1, so the bad line is record 2. The message tells an id of "0" from
    // a missing one. A null text means that the case checks no message.
    const Case cases[] = {
        {"<d><l id=\"1\"/><l id=\"0\"/></d>", "Config File ngdlgcfg.xml Record 2 Refused: id=\"0\""},
        {"<d><l id=\"1\"/><l content=\"x\"/></d>", "Config File ngdlgcfg.xml Record 2 Refused: id=(missing)"},
        {"<d></d>", nullptr},
    };
    for (const Case& c : cases) {
        // Each failing parse empties the table, so the lines are loaded again to give the next
        // case something to lose.
        ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", kLines));
        EXPECT_FALSE(ParseLogged("ngdlgcfg.xml", c.xml)) << c.xml;
        EXPECT_EQ(nullptr, table->GetDialog(13)) << c.xml;
        EXPECT_EQ(nullptr, table->GetDialog(1)) << c.xml;
        if (c.logged) {
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
    }
    // Another name or bytes that do not parse: false, nothing cleared.
    ASSERT_TRUE(ParseLogged("ngdlgcfg.xml", kLines));
    // These failures come before any record is read, so unlike a refused line they leave the
    // loaded lines in place.
    EXPECT_FALSE(ParseLogged("ngdlg.xml", kLines));
    EXPECT_FALSE(ParseLogged("ngdlgcfg.xml", "<d><l id=\"1\"</d>"));
    EXPECT_NE(nullptr, table->GetDialog(13));
}
