// The desktop's secret service (the freedesktop Secret Service, through libsecret): a secret kept
// in the user's default keyring under this application's schema and one "store" attribute, asked
// for only where a session bus runs. Main thread only: each call waits on the bus (and, for a
// locked keyring, on the desktop's unlock prompt).
#pragma once

#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMSecretService
{
public:
    enum Answer
    {
        kFound,
        kAbsent,
        // No session bus, no secret service on it, or it refused: the caller keeps its secret its
        // own way.
        kUnavailable,
    };

    // Whether a session bus is there to ask: $DBUS_SESSION_BUS_ADDRESS, else the bus socket in
    // $XDG_RUNTIME_DIR, where the bus library itself looks.
    static bool hasSessionBus();
    // The secret kept for `store` into `secret` (emptied otherwise).
    static Answer lookup(const std::string& store, std::string& secret);
    // Keeps `secret` for `store` under the shown `label`, replacing one kept before.
    static bool save(const std::string& store, const std::string& label, const std::string& secret);
    // Forgets the secret kept for `store`; true when none is kept now.
    static bool clear(const std::string& store);
};

NS_EM_END
