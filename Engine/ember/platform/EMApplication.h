// The one application object of the process: the game derives its delegate from it and implements the
// pure hooks; the platform calls `run` once at launch. On Linux `run` also owns the main loop (the frame
// driver, EMDirectorCaller) until the director ends. Main thread only.
#pragma once

#include "EMApplicationProtocol.h"

NS_EM_BEGIN

class EMApplication : public EMApplicationProtocol
{
public:
    EMApplication();
    ~EMApplication() override;

    static EMApplication* sharedApplication();
    // Whether an application object exists (sharedApplication stops the run when none does).
    static bool hasSharedApplication() { return sm_pSharedApplication != nullptr; }

    // Launches the game; when it started, runs the main loop until the driver stops. Always 0.
    int run();

    void setAnimationInterval(double interval) override;
    emLanguageType getCurrentLanguage() override;
    emTargetPlatform getTargetPlatform() override;

protected:
    static EMApplication* sm_pSharedApplication;
};

// The language of a locale identifier in the engine's table ("zh-Hant" 2, other Chinese 1, "pt-BR" 11,
// unknown 0). Takes identifiers with "-" between language and region.
emLanguageType emLanguageFromIdentifier(const char* identifier);

NS_EM_END
