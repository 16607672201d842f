/*
 * Keeps the single application object and drives the launch. The constructor registers the
 * instance that sharedApplication later returns, so the game's object must exist before that call.
 * run then launches the game and hands control to the frame driver, which also receives the frame
 * interval. A separate function maps locale identifiers to engine languages.
 */
#include "EMApplication.h"

#include "EMCommon.h"
#include "EMDirectorCaller.h"

#include <cstring>
#include <string>

NS_EM_BEGIN

EMApplication* EMApplication::sm_pSharedApplication = nullptr;

EMApplication::EMApplication()
{
    // A second instance while the first is alive is a fatal error; the destructor clears the
    // pointer, after which another may be built.
    if (sm_pSharedApplication) {
        EM_FATAL("! sm_pSharedApplication");
    }
    sm_pSharedApplication = this;
}

EMApplication::~EMApplication()
{
    if (this != sm_pSharedApplication) {
        EM_FATAL("this == sm_pSharedApplication");
    }
    sm_pSharedApplication = nullptr;
}

EMApplication* EMApplication::sharedApplication()
{
    if (!sm_pSharedApplication) {
        EM_FATAL("sm_pSharedApplication");
    }
    return sm_pSharedApplication;
}

// When the launch hook returns false the loop is not started, and the result is still 0.
int EMApplication::run()
{
    if (applicationDidFinishLaunching()) {
        EMDirectorCaller::sharedDirectorCaller()->startMainLoop();
        // The Linux build has no platform run loop to return to: the driver's loop is it.
        EMDirectorCaller::runMainLoop();
    }
    return 0;
}

void EMApplication::setAnimationInterval(double interval)
{
    EMDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

emTargetPlatform EMApplication::getTargetPlatform()
{
    return kTargetPhone;
}

emLanguageType emLanguageFromIdentifier(const char* identifier)
{
    if (!identifier) {
        return kLanguageEnglish;
    }
    std::string id(identifier);
    // Without a dash find returns npos and substr keeps the whole text, so "fr" and "fr-CA" both
    // give "fr". A form such as "pt_BR" matches no row and falls back to English.
    std::string code = id.substr(0, id.find('-'));
    if (code == "zh") {
        // The script is told from the whole identifier: only exactly "zh-Hant" is traditional.
        if (id == "zh-Hans") {
            return kLanguageChinese;
        }
        if (id == "zh-Hant") {
            return kLanguageChineseTraditional;
        }
        return kLanguageChinese;
    }
    static const struct { const char* code; emLanguageType language; } table[] = {
        { "en", kLanguageEnglish }, { "fr", kLanguageFrench }, { "it", kLanguageItalian },
        { "de", kLanguageGerman }, { "es", kLanguageSpanish }, { "ru", kLanguageRussian },
        { "ko", kLanguageKorean }, { "ja", kLanguageJapanese }, { "hu", kLanguageHungarian },
        { "pt", kLanguagePortuguese }, { "ar", kLanguageArabic },
    };
    for (const auto& row : table) {
        if (code == row.code) {
            return row.language;
        }
    }
    return kLanguageEnglish;
}

NS_EM_END
