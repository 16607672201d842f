// The channel's system messages: asks the message server for an area's messages ("7" at login,
// "6" for the payment view), picks the one to show by priority, applies its repeat rule against the
// local database and hands it on. Class operations; the asynchronous ones are the main thread's,
// requestMessageWithArea runs on the account logic's background queue.
#pragma once

#include <optional>
#include <string>

#include "LumoRequestHandler.h"
#include "LumoUserMsg.h"
#include "LumoValue.h"

class LumoTarget;

namespace ember {
class UIImage;
}

// What getImage's action receives: the picture (null without usable bytes) and the transfer's error.
struct LumoImageReply
{
    ember::UIImage* image = nullptr;
    std::optional<LumoHttpError> error;
};

class LumoMessageHandle
{
public:
    // The request body: the canonical text of the area's parameters (not encrypted).
    static std::string makeData(const std::string& area);
    static void requestMessageWithTarget(LumoTarget* target, const std::string& action, const std::string& area);
    static void requestGameLoginMessageWithTarget(LumoTarget* target, const std::string& action,
                                                  const std::string& area);
    // Synchronous (never on the main thread): a record, or nothing for an area other than "7".
    static std::optional<LumoUserMsg> requestMessageWithArea(const std::string& area);
    // The message for display, or nothing.
    static std::optional<LumoValue> checkValueMap(const LumoValue* reply);
    // Fetches the picture of "usermsg_pic_url" (when set) and hands it to the target's action as a
    // LumoImageReply; the address is forgotten once the fetch ends.
    static void getImage(LumoTarget* target, const std::string& action);
    // Whether a link may carry the login token: http(s) with a host that is exactly an allowed one.
    static bool linkMayCarryToken(const std::string& url);
};
