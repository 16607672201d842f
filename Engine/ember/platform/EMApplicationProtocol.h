// What the platform and the director need of the game's application object: the launch, background
// and foreground events, the per-frame hooks of the main loop and the purge hook. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

#include <cstdint>

NS_EM_BEGIN

enum emLanguageType : int32_t {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageChineseTraditional = 2,
    kLanguageFrench = 3,
    kLanguageItalian = 4,
    kLanguageGerman = 5,
    kLanguageSpanish = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
};

enum emTargetPlatform : int32_t {
    kTargetPhone = 4,
    kTargetTablet = 5,
};

class EMApplicationProtocol
{
public:
    virtual ~EMApplicationProtocol() {}
    // True when the game started; only then does the main loop run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    // Before the scene is drawn, every drawn frame.
    virtual void applicationWillUpdateFrame() = 0;
    // After drawing and the autorelease pool drain, every drawn frame.
    virtual void applicationDidUpdateFrame() = 0;
    // Right after the director was purged.
    virtual void applicationDidPurgeDirector() = 0;
    virtual emLanguageType getCurrentLanguage() = 0;
    virtual emTargetPlatform getTargetPlatform() = 0;
};

NS_EM_END
