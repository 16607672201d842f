/*
 * Checks how a debug settings file switches the frame statistics on. Each test writes debug.xml
 * into a temporary writable root, initializes the config singleton and reads the flag back. The
 * environment variable has to be set before the file utilities are first asked for, since they
 * derive the root from it. A missing or broken file still counts as a successful start with
 * statistics off.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BWDebugConfig.h"
#include "EMFileUtils.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Each case runs in its own process: point the caches folder at a fresh directory before the file
// utilities are first built, and write debug.xml into the writable root they derive from it.
class BWDebugConfigFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a literal.
        char dir[] = "/tmp/bwdebugXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        setenv("EM_CACHES_PATH", m_dir.c_str(), 1);
        m_root = EMFileUtils::sharedFileUtils()->getWritableRootPath();
        // Searching backwards from position 0 is a prefix test. It makes sure that the files land
        // inside the temporary directory.
        ASSERT_EQ(m_root.rfind(m_dir, 0), 0u) << m_root;
        // Made by the file utilities on a first start, as the settings file's folder.
        ASSERT_TRUE(std::filesystem::is_directory(m_root)) << m_root;
    }
    void TearDown() override
    {
        // Both singletons are dropped before the directory goes, so neither outlives the folder it
        // was built on.
        BWDebugConfig::DestroyInstance();
        EMFileUtils::purgeFileUtils();
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Initialize reads it.
        std::ofstream(m_root + "debug.xml", std::ios::binary) << text;
    }
    std::string m_dir;
    std::string m_root;
};

} // namespace

TEST_F(BWDebugConfigFile, NoFileLeavesStatisticsOff)
{
    BWDebugConfig* config = BWDebugConfig::GetInstance();
    EXPECT_FALSE(config->IsShowFPS());
    EXPECT_TRUE(config->Initialize());
    EXPECT_FALSE(config->IsShowFPS());
    EXPECT_TRUE(config->IsReadPackageData());
}

TEST_F(BWDebugConfigFile, OnlyTheValueOneTurnsStatisticsOn)
{
    struct Case {
        const char* xml;
        bool on;
    } cases[] = {
        {"<Debug><ShowFPS>1</ShowFPS></Debug>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><Root><ReadPackageData>0</ReadPackageData>"
         "<Resolution Width=\"960\" Height=\"640\"/><ShowFPS> 1</ShowFPS></Root>",
         true},
        {"<Debug><ShowFPS>2</ShowFPS></Debug>", false},
        {"<Debug><ShowFPS>0</ShowFPS></Debug>", false},
        {"<Debug><ShowFPS></ShowFPS></Debug>", false},
        {"<Debug><ShowFPS>yes</ShowFPS></Debug>", false},
        {"<Debug><Other>1</Other></Debug>", false},
        {"<Debug/>", false},
    };
    for (const Case& c : cases) {
        Write(c.xml);
        // Initialize reads the file once per instance, so each case needs a new one; otherwise the
        // first result would stick.
        BWDebugConfig::DestroyInstance();
        BWDebugConfig* config = BWDebugConfig::GetInstance();
        EXPECT_TRUE(config->Initialize());
        EXPECT_EQ(config->IsShowFPS(), c.on) << c.xml;
    }
}

TEST_F(BWDebugConfigFile, SecondInitializeDoesNotReread)
{
    Write("<Debug><ShowFPS>1</ShowFPS></Debug>");
    BWDebugConfig* config = BWDebugConfig::GetInstance();
    EXPECT_FALSE(config->IsShowFPS()); // not loaded yet
    config->Initialize();
    EXPECT_TRUE(config->IsShowFPS());
    Write("<Debug><ShowFPS>0</ShowFPS></Debug>");
    config->Initialize();
    EXPECT_TRUE(config->IsShowFPS());
}

TEST_F(BWDebugConfigFile, BrokenFileIsLoggedAndLeavesStatisticsOff)
{
    // The value 1 is complete, but the root element is not closed, so the whole file is rejected
    // and the flag stays off.
    Write("<Debug><ShowFPS>1</ShowFPS>");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(BWDebugConfig::GetInstance()->Initialize());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("XML Buffer Parse Error.!"), std::string::npos) << out;
    EXPECT_FALSE(BWDebugConfig::GetInstance()->IsShowFPS());
}
