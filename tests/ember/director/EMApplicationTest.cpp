// The application object, the preferred language from the locale environment, the log line and the
// alert box.
#include "EMApplication.h"
#include "EMCommon.h"
#include "TestAppDelegate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ember;
using ember::test::TestAppDelegate;

namespace {

// The four locale variables of one case. Null means the variable is unset, which differs from an
// empty string.
struct LocaleEnv
{
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

void setOrUnset(const char* name, const char* value)
{
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

// Writes all four variables each time, so nothing from the machine or the case before shows
// through. They belong to the whole process and stay as they are after the call.
void apply(const LocaleEnv& e)
{
    setOrUnset("LANGUAGE", e.language);
    setOrUnset("LC_ALL", e.lcAll);
    setOrUnset("LC_MESSAGES", e.lcMessages);
    setOrUnset("LANG", e.lang);
}

} // namespace

TEST(EMApplication, LanguageFromTheLocaleEnvironment)
{
    // LANGUAGE goes before LANG, and LC_ALL before LC_MESSAGES and LANG. An empty LANGUAGE is
    // passed over, so ko_KR decides, but POSIX in LC_ALL counts as set and gives English although
    // LANG is French. From a list such as de_DE:fr_FR the first entry is taken. sv_SE comes out as
    // English, as does an environment with nothing set.
    struct Case { LocaleEnv env; emLanguageType want; } cases[] = {
        { { nullptr, nullptr, nullptr, "zh_TW.UTF-8" }, kLanguageChinese },
        { { "zh-Hant", nullptr, nullptr, "en_US.UTF-8" }, kLanguageChineseTraditional },
        { { nullptr, nullptr, nullptr, "zh-Hans" }, kLanguageChinese },
        { { nullptr, nullptr, nullptr, "zh_HK" }, kLanguageChinese },
        { { nullptr, nullptr, nullptr, "pt_BR.UTF-8" }, kLanguagePortuguese },
        { { nullptr, nullptr, nullptr, "C.UTF-8" }, kLanguageEnglish },
        { { nullptr, "POSIX", nullptr, "fr_FR" }, kLanguageEnglish },
        { { "de_DE:fr_FR", nullptr, nullptr, "ja_JP" }, kLanguageGerman },
        { { "", "ko_KR.UTF-8", "ru_RU", "ja_JP" }, kLanguageKorean },
        { { nullptr, nullptr, "ru_RU.KOI8-R", "ja_JP" }, kLanguageRussian },
        { { nullptr, nullptr, nullptr, "hu_HU@euro" }, kLanguageHungarian },
        { { nullptr, nullptr, nullptr, "sv_SE" }, kLanguageEnglish },
        { { nullptr, nullptr, nullptr, "ar_EG" }, kLanguageArabic },
        { { nullptr, nullptr, nullptr, nullptr }, kLanguageEnglish },
    };
    TestAppDelegate app(nullptr);
    for (const Case& c : cases) {
        apply(c.env);
        EXPECT_EQ(app.getCurrentLanguage(), c.want) << (c.env.language ? c.env.language : "-") << " / "
                                                    << (c.env.lang ? c.env.lang : "-");
    }
    EXPECT_EQ(app.getTargetPlatform(), kTargetPhone);
    // Called directly, the function gives plain Chinese for a zh-Hant name, whereas the
    // application's lookup above reports Traditional Chinese for zh-Hant.
    EXPECT_EQ(emLanguageFromIdentifier("zh-Hant-TW"), kLanguageChinese);
    EXPECT_EQ(emLanguageFromIdentifier(nullptr), kLanguageEnglish);
}

TEST(EMApplication, IsTheOneSharedApplication)
{
    EXPECT_FALSE(EMApplication::hasSharedApplication());
    {
        // The inner block ends the object's life, so the last check shows that its destructor
        // clears the shared pointer.
        TestAppDelegate app(nullptr);
        EXPECT_EQ(EMApplication::sharedApplication(), &app);
    }
    EXPECT_FALSE(EMApplication::hasSharedApplication());
}

TEST(EMApplicationDeathTest, ASecondApplicationEndsTheRun)
{
    // The statement runs in a child process, so neither object exists here afterwards, and the
    // next check can ask for the application while there is none.
    EXPECT_DEATH(
        {
            TestAppDelegate a(nullptr);
            TestAppDelegate b(nullptr);
        },
        "! sm_pSharedApplication");
    EXPECT_DEATH(EMApplication::sharedApplication(), "sm_pSharedApplication");
}

TEST(EMLog, CutsLongMessagesAfter16383Bytes)
{
    std::string big(20000, 'x');
    testing::internal::CaptureStdout();
    EMLog("%s", big.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // A prefix of 7 bytes, 16383 bytes of message and the line break, which is still added after a
    // cut: 16391 in all.
    ASSERT_EQ(out.size(), 7u + 16383u + 1u);
    EXPECT_EQ(out.substr(0, 7), "Ember: ");
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find_first_not_of('x', 7), out.size() - 1);
}

TEST(EMMessageBox, GoesToStandardErrorAndAcceptsNull)
{
    testing::internal::CaptureStderr();
    EMMessageBox("Network failed", "");
    // The null call has no expectation of its own; it passes by returning.
    EMMessageBox(nullptr, nullptr);
    EMMessageBox("m", "Title");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Network failed"), std::string::npos);
    EXPECT_NE(err.find("Alert: Title\nm\n[OK]\n"), std::string::npos);
}
