// The install journal's reader: it takes only a whole journal in its own form, whose paths stay
// under the root and whose side names are the install's own, so a damaged or planted journal can
// never move a file outside the resource folder.
#include <gtest/gtest.h>

#include "InstallCommit.h"

namespace {

TEST(InstallJournalTest, OnlyAWholeJournalOfPlainPathsIsRead)
{
    const std::string head = "install 1\ncommit\n";
    const std::string good = "pkg/big.pkg\t.big.pkg.stage.3.0\t.big.pkg.backup.3.0\n";
    struct Case
    {
        const char* what;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"whole", head + good + "end\n", true},
        {"no backup", head + "res_hash\t.res_hash.stage.3.1\t-\nend\n", true},
        {"no entries", head + "end\n", true},
        {"no end", head + good, false},
        {"last line cut", head + good + "end", false},
        {"empty", "", false},
        {"other version", "install 2\ncommit\n" + good + "end\n", false},
        {"other state", "install 1\nmaybe\n" + good + "end\n", false},
        {"going up", head + "../outside\t.outside.stage.3.0\t-\nend\n", false},
        {"going up inside", head + "pkg/../../x\t.x.stage.3.0\t-\nend\n", false},
        {"absolute", head + "/etc/passwd\t.passwd.stage.3.0\t-\nend\n", false},
        {"empty part", head + "pkg//big.pkg\t.big.pkg.stage.3.0\t-\nend\n", false},
        {"staged name with a folder", head + "big.pkg\tpkg/.big.pkg.stage.3.0\t-\nend\n", false},
        {"staged name not the install's", head + "big.pkg\tbig.pkg\t-\nend\n", false},
        {"backup not the install's", head + "big.pkg\t.big.pkg.stage.3.0\tres_hash\nend\n", false},
        {"two fields", head + "big.pkg\t.big.pkg.stage.3.0\nend\n", false},
        {"four fields", head + "big.pkg\t.big.pkg.stage.3.0\t-\t-\nend\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool commit = false;
        std::vector<InstallCommit::Entry> entries;
        EXPECT_EQ(InstallCommit::ParseJournal(c.text, commit, entries), c.read);
        if (c.read) {
            EXPECT_TRUE(commit);
            EXPECT_EQ(InstallCommit::JournalText(commit, entries), c.text);
        }
    }
}

} // namespace
