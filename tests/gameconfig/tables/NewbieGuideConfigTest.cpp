// "newbieguide_cfg.xml": steps per guide in file order, nothing refused, case-sensitive operate and
// draw types, one-only flags, and a reload that brings back the file's values.
#include "NewbieGuideConfig.h"
#include "TableTest.h"

namespace {

using Guide = cfgtest::TableTest<NewbieGuideConfig>;

// The attributes go in as they are, so callers write their own quotes and escapes.
std::string Step(const std::string& attributes)
{
    return "<s " + attributes + "/>";
}

} // namespace

TEST_F(Guide, ReadsEveryFieldOfAStep)
{
    // Every attribute has a value different from its default, so a field that was not read would
    // show.
    ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml",
                      "<g>" +
                          Step("ID=\"7\" StepID=\"2\" StepType=\"3\" StepIndex=\"4\" NextStep=\"5\" NeedBegin=\"1\" "
                               "NeedSave=\"1\" Remark=\"1\" OperateType=\"ClickOperate\" DrawType=\"Circle\" "
                               "ControllerID=\"HeroListWnd\" ControlType=\"TableView\" ControlID=\"HeroTable\" "
                               "ControlIndex=\"-2\" ControlSubControl=\"BtnHead\"") +
                          "</g>"));
    // A step is found by StepID and then StepIndex, here 2 and 4; its ID of 7 plays no part in the
    // lookup.
    NewbieGuideStep* step = table->GetGuideStep(2, 4);
    ASSERT_NE(nullptr, step);
    EXPECT_EQ(7u, step->ID);
    EXPECT_EQ(2u, step->StepID);
    EXPECT_EQ(3u, step->StepType);
    EXPECT_EQ(4u, step->StepIndex);
    EXPECT_EQ(5u, step->NextStep);
    EXPECT_TRUE(step->NeedBegin);
    EXPECT_TRUE(step->NeedSave);
    EXPECT_TRUE(step->Remark);
    EXPECT_EQ(1, step->OperateType);
    EXPECT_EQ(2, step->DrawType);
    EXPECT_EQ("HeroListWnd", step->ControllerID);
    EXPECT_EQ("TableView", step->ControlType);
    EXPECT_EQ("HeroTable", step->ControlID);
    // The control index is signed, so a negative value must come through unchanged.
    EXPECT_EQ(-2, step->ControlIndex);
    EXPECT_EQ("BtnHead", step->ControlSubControl);
    // Both parts of the key have to match: guide 2 has no index 5, and guide 3 does not exist.
    EXPECT_EQ(nullptr, table->GetGuideStep(2, 5));
    EXPECT_EQ(nullptr, table->GetGuideStep(3, 4));
}

TEST_F(Guide, TypesAreExactTextsAndFlagsExactlyOne)
{
    struct Case
    {
        const char* attributes;
        int operate;
        int draw;
        bool flags;
    };
    // "NPCTalk" is 0 and "ClickOperate" 1; "Rect" is 1 and "Circle" 2. Any other text gives -1, be
    // it for a different case, a trailing space or an empty value. Since 0 is a real operate type,
    // unknown texts cannot share it. A flag is true for 1 alone: 2, -1, 0 and a missing attribute
    // are all false.
    const Case cases[] = {
        {"OperateType=\"ClickOperate\" DrawType=\"Rect\" NeedBegin=\"1\" NeedSave=\"1\" Remark=\"1\"", 1, 1, true},
        {"OperateType=\"NPCTalk\" DrawType=\"Circle\" NeedBegin=\"2\" NeedSave=\"2\" Remark=\"2\"", 0, 2, false},
        {"OperateType=\"clickOperate\" DrawType=\"rect\" NeedBegin=\"0\" NeedSave=\"0\" Remark=\"0\"", -1, -1, false},
        {"OperateType=\"ClickOperate \" DrawType=\"CIRCLE\" NeedSave=\"-1\"", -1, -1, false},
        {"OperateType=\"\" DrawType=\"\"", -1, -1, false},
    };
    for (const Case& c : cases) {
        // Each case stores its step under the same key, guide 0 and index 1, so the step of the
        // case before has to go first.
        table->Clear();
        // StepID is left out, which puts the step in guide 0, where the lookup below expects it.
        std::string file = "<g>" + Step(std::string("StepIndex=\"1\" ") + c.attributes) + "</g>";
        ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml", file));
        const NewbieGuideStep* step = table->GetGuideStep(0, 1);
        ASSERT_NE(nullptr, step) << c.attributes;
        EXPECT_EQ(c.operate, step->OperateType) << c.attributes;
        EXPECT_EQ(c.draw, step->DrawType) << c.attributes;
        EXPECT_EQ(c.flags, step->NeedBegin) << c.attributes;
        EXPECT_EQ(c.flags, step->NeedSave) << c.attributes;
        EXPECT_EQ(c.flags, step->Remark) << c.attributes;
    }
}

TEST_F(Guide, NothingIsRefusedAndTheEarlierOfTwoStepsIsFound)
{
    // A step without StepID lands in guide 0; ids of 0 are kept.
    ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml",
                      "<g>" + Step("ID=\"0\" StepIndex=\"1\" NextStep=\"2\" ControlID=\"first\"") +
                          Step("ID=\"1\" StepID=\"0\" StepIndex=\"1\" ControlID=\"second\"") +
                          Step("ID=\"2\" StepID=\"0\" StepIndex=\"2\" NextStep=\"0\"") + "</g>"));
    // An ID of 0 and a repeated step index are accepted without any message.
    EXPECT_TRUE(log.empty()) << log;
    ASSERT_NE(nullptr, table->GetGuideStep(0, 1));
    // Two steps share guide 0 and index 1. The lookup returns the one that comes first in the
    // file, and the second does not overwrite it.
    EXPECT_EQ("first", table->GetGuideStep(0, 1)->ControlID);
    EXPECT_EQ(2u, table->GetGuideStep(0, 1)->NextStep);
    // A NextStep of 0 is a valid value and does not cause the step to be dropped.
    EXPECT_EQ(0u, table->GetGuideStep(0, 2)->NextStep);
}

TEST_F(Guide, ReplacedControlsLastUntilTheTableIsReloaded)
{
    const std::string file = "<g>" + Step("StepID=\"1\" StepIndex=\"3\" ControlID=\"Btn\" ControlIndex=\"4\"") + "</g>";
    ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml", file));
    // The lookup hands out a pointer to the table's own step, not a copy, so the writes below are
    // seen by every later lookup.
    NewbieGuideStep* step = table->GetGuideStep(1, 3);
    ASSERT_NE(nullptr, step);
    step->ControlIndex = 9;
    step->ControlID = "Patched";
    EXPECT_EQ(9, table->GetGuideStep(1, 3)->ControlIndex);
    // The registry's clear and reload: one copy of the step, with the file's values.
    table->Clear();
    // The step is gone after the clear, so the test looks it up again after the reload and does
    // not use the earlier pointer any more.
    EXPECT_EQ(nullptr, table->GetGuideStep(1, 3));
    ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml", file));
    ASSERT_NE(nullptr, table->GetGuideStep(1, 3));
    EXPECT_EQ(4, table->GetGuideStep(1, 3)->ControlIndex);
    EXPECT_EQ("Btn", table->GetGuideStep(1, 3)->ControlID);
}

TEST_F(Guide, FailuresKeepTheStoredSteps)
{
    ASSERT_TRUE(ParseLogged("newbieguide_cfg.xml", "<g>" + Step("StepIndex=\"1\"") + "</g>"));
    // The failures are a file without steps, a tag that is not closed, a name that differs only in
    // case, and another name. Where a file has a step, it has index 2, so finding that index would
    // mean that a failed parse had added something.
    const char* failing[][2] = {
        {"newbieguide_cfg.xml", "<g></g>"},
        {"newbieguide_cfg.xml", "<g><s StepIndex=\"2\"></g>"},
        {"NewbieGuide_cfg.xml", "<g><s StepIndex=\"2\"/></g>"},
        {"other.xml", "<g><s StepIndex=\"2\"/></g>"},
    };
    // The table is not filled again between the cases: the one step stored above has to survive
    // all four failures.
    for (const auto& f : failing) {
        EXPECT_FALSE(ParseLogged(f[0], f[1])) << f[0] << " " << f[1];
        EXPECT_NE(nullptr, table->GetGuideStep(0, 1));
        EXPECT_EQ(nullptr, table->GetGuideStep(0, 2));
    }
}
