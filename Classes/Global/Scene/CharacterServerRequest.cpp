/*
 * Counts each request for the character server's address, logs a warning and always answers false.
 */
#include "CharacterServerRequest.h"

#include "BWLog.h"

namespace {

int s_requests = 0;

} // namespace

bool RequestCharacterServerAddress()
{
    ++s_requests;
    BW_LOG_WARN("Character server address asked (no account request in this build).");
    return false;
}

int GetCharacterServerRequestCount()
{
    return s_requests;
}
