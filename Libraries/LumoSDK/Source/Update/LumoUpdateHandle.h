// The update check: asks the channel's SDK server whether a newer build of the application exists,
// decides between no update, an optional one and a forced one, and lays the prompt over the SDK
// window. The same check stands in front of the last-user login. Class operations; main thread
// (the request completes on the main queue).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "LumoValue.h"

class LumoTarget;

class LumoUpdateHandle
{
public:
    // The status of a reply.
    enum Status { kInvalid = 0, kForced = 2, kOptional = 3, kNoNewer = 4 };

    // Shows the window and its waiting alert and sends the check; the target and action (either
    // may be absent) travel to the completion for a last-user login waiting behind it.
    static void requestCheckUpdate(LumoTarget* target, const std::string& action);
    // The request body ("appid=...&TeamName=..."), values as they are.
    static std::string makeData();
    // The status of a parsed reply (none, or a transport error, is invalid); an offered update
    // leaves its address in "plist".
    static int checkUpdate(const LumoValue* reply, bool error);
    // Whether the server's version is newer than this one, part by part as integers; a missing part
    // counts as 0.
    static bool isBigVersion(const std::string& mine, const std::string& server);
    // The profile's team identifiers joined with "_" ("" without any).
    static std::string teamIdentifier();
    static std::string teamName();

    static void showUpdateWithMsg(const std::string& text);
    static void showUpdateAndCancelWithInfo(const std::string& text);
    static void errorback();
    static void cancelUpdate();
    static void updateApp();

private:
    static void completed(LumoTarget* target, const std::string& action, const std::optional<std::string>& bytes,
                          bool error);
    static void showPrompt(const std::string& text, bool withCancel);
};
