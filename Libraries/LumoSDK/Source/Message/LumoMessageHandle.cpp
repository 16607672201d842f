/*
 * Asks the message server for an area's messages and turns the reply into at most one message to
 * show. The requests share makeData for the body and checkValueMap for the choice; they differ in
 * how they wait and in what happens when there is no message. State passes through
 * LumoContentInfo: the account and token are read from it, and the picture address is left there
 * for a later getImage. The local database remembers which messages an account has already been
 * given.
 */
#include "LumoMessageHandle.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "DESUtils.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoHandleDataBase.h"
#include "LumoRequestHandler.h"
#include "LumoSettings.h"
#include "LumoTarget.h"
#include "LumoUserHandle.h"
#include "UIImage.h"
#include "UIKitDispatch.h"

USING_NS_EM;

namespace {

// The path is joined without a separator, so messageServer must bring its own trailing slash.
// Without settings the empty address is never used: LumoRequestHandler reports kNoSettings first.
std::string Url()
{
    auto settings = LumoSettings::current();
    return settings ? settings->messageServer + "sysmsg/sdkway" : std::string();
}

bool ParseObject(const std::optional<std::string>& bytes, LumoValue* out)
{
    return bytes && LumoValue::parse(bytes->data(), bytes->size(), out) && out->isObject();
}

// Accepts only a number whose whole text is an integer: 2 gives 2, while 2.5 stops strtol at the
// point and gives nothing, as does the text "2".
std::optional<long> IntOf(const LumoValue& v)
{
    if (v.kind() != LumoValue::Kind::kNumber)
        return std::nullopt;
    const std::string text = v.asText();
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end)
        return std::nullopt;
    return n;
}

// Code "1" with isShowMessage set is the combination that makes LumoSDKHandle::logCallBack open
// the message view.
LumoUserMsg Shown(const LumoValue& message)
{
    LumoUserMsg r;
    r.code = "1";
    r.isShowMessage = true;
    r.messageData = message;
    return r;
}

} // namespace

std::string LumoMessageHandle::makeData(const std::string& area)
{
    LumoContentInfo& c = LumoContentInfo::getContentIfo();
    std::map<std::string, std::string> p = {
        { "activity_id", "0" },
        { "device", LumoDeviceHandle::deviceType() == 2 ? "ipad" : "iphone" },
        { "game_id", DESUtils::getAppid() },
        { "msg_area", area },
        { "sdkver", "1.7.3" },
        { "user_account", c.text("passport_id") },
    };
    return DESUtils::getMD5Str(p);
}

// Reduces the address to its lower-case host and compares that with linkHosts. The authority
// "user@Shop:8080" becomes "shop"; a bracketed IPv6 host keeps its brackets and loses the port.
// Other schemes, an empty host or absent settings give false.
bool LumoMessageHandle::linkMayCarryToken(const std::string& url)
{
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    size_t start;
    if (lower.compare(0, 7, "http://") == 0)
        start = 7;
    else if (lower.compare(0, 8, "https://") == 0)
        start = 8;
    else
        return false;
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        host = close == std::string::npos ? std::string() : host.substr(0, close + 1);
    } else {
        size_t colon = host.find(':');
        if (colon != std::string::npos)
            host = host.substr(0, colon);
    }
    if (host.empty())
        return false;
    auto settings = LumoSettings::current();
    if (!settings)
        return false;
    for (std::string allowed : settings->linkHosts) {
        std::transform(allowed.begin(), allowed.end(), allowed.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (host == allowed)
            return true;
    }
    return false;
}

// Picks the message, checks its fields, builds the display object and applies the repeat rule
// last. It is more than a query: it can store the picture address and write a database row, so
// calling it twice with the same reply can give a message first and nothing the second time.
std::optional<LumoValue> LumoMessageHandle::checkValueMap(const LumoValue* reply)
{
    if (!reply || !reply->isObject())
        return std::nullopt;
    LumoContentInfo& c = LumoContentInfo::getContentIfo();
    const std::string passport = c.text("passport_id");
    if ((*reply)["flag"].asText() == "n")
        return std::nullopt;
    const LumoValue& data = (*reply)["data"];
    if (!(data.isArray() || data.isObject()) || data.size() == 0)
        return std::nullopt;
    const LumoValue* m = &data;
    if (data.isArray()) {
        m = nullptr;
        long best = 0;
        // The lowest msg_type wins and the first of equals stays: types 3, 1, 1 choose the second
        // element. A single element that is no object or has no integer type ends the whole
        // choice. A plain object as data skips this step.
        for (const LumoValue& e : data.items()) {
            auto type = IntOf(e["msg_type"]);
            if (!e.isObject() || !type)
                return std::nullopt;
            if (!m || *type < best) {
                m = &e;
                best = *type;
            }
        }
    }
    // A message without its texts or with values of another kind ends the choice with nothing.
    for (const char* key : { "msg_repeat_way", "msg_name", "msg_detail" })
        if ((*m)[key].kind() != LumoValue::Kind::kText)
            return std::nullopt;
    if (!(*m).has("msg_tourl_type") || (*m)["msg_tourl_type"].isObject() || (*m)["msg_tourl_type"].isArray())
        return std::nullopt;

    LumoValue result = LumoValue::object();
    const std::string pic = (*m)[LumoDeviceHandle::deviceType() == 2 ? "msg_pic_ipad_url" : "msg_pic_url"].asText();
    // The result carries only "1" or "0"; the address itself waits in LumoContentInfo for
    // getImage.
    if (!pic.empty()) {
        c.set("usermsg_pic_url", pic);
        result.set("msg_pic_url", LumoValue::text("1"));
    } else {
        result.set("msg_pic_url", LumoValue::text("0"));
    }
    const std::string way = (*m)["msg_repeat_way"].asText();
    result.set("msg_repeat_way", LumoValue::text(way));
    result.set("msg_name", (*m)["msg_name"]);
    result.set("msg_detail", (*m)["msg_detail"]);
    std::string link = (*m)["msg_tourl"].asText();
    if (!link.empty()) {
        auto linkType = IntOf((*m)["msg_tourl_type"]);
        // The game id opens the query or extends it: "page" gets "?g=", "page?x=1" gets "&g=".
        // Either way a query exists afterwards, so the token can be joined with "&".
        if (linkType && *linkType == 2) {
            link += (link.find('?') == std::string::npos ? "?g=" : "&g=") + DESUtils::getAppid();
            // The login token goes only to the channel's own hosts.
            if (linkMayCarryToken(link))
                link += "&tk=" + c.text("token_key");
        }
        result.set("msg_tourl", LumoValue::text(link));
    }
    result.set("msg_tourl_type", (*m)["msg_tourl_type"]);

    const std::string id = (*m)["msg_id"].asText();
    if (way == "1")
        return result;
    // Shown once per account and message: the row is written as the message is handed out, not
    // when the player has seen it.
    if (way == "2") {
        if (!LumoHandleDataBase::getMessageWithPassportid(passport, id).empty())
            return std::nullopt;
        LumoHandleDataBase::addMessageWithPassportid(passport, id, "");
        return result;
    }
    if (way == "3") {
        // Shown at most once a day: the first ten characters of the current time are compared with
        // the stored date, and a differing date is replaced before the message is returned.
        const std::string today = LumoHandleDataBase::nowText().substr(0, 10);
        auto rows = LumoHandleDataBase::getMessageWithPassportid(passport, id);
        if (!rows.empty()) {
            if (rows.front()["date"] == today)
                return std::nullopt;
            LumoHandleDataBase::updateMessageWithPassportid(passport, id, today);
            return result;
        }
        LumoHandleDataBase::addMessageWithPassportid(passport, id, today);
        return result;
    }
    // An unknown repeat way shows nothing.
    return std::nullopt;
}

// For area "7" the outcome is either the target's action with a message or callBackGame, so a
// failed request does not hold up the login. For area "6" the whole parsed reply is stored as
// "paymessage" and the target is not told.
void LumoMessageHandle::requestMessageWithTarget(LumoTarget* target, const std::string& action,
                                                 const std::string& area)
{
    UIKitRunLoop::install();
    // The reply arrives after this method has returned, so the target is held until the completion
    // releases it; a new branch in the completion must still reach that release.
    if (target)
        target->retain();
    LumoRequestHandler::requestWithUrl(
        Url(), makeData(area),
        [target, action, area](const std::optional<std::string>& bytes, const std::optional<LumoHttpError>& error) {
            LumoValue j;
            const bool parsed = ParseObject(bytes, &j);
            if (area == "7") {
                std::optional<LumoValue> m;
                if (bytes && !error && parsed)
                    m = checkValueMap(&j);
                if (m) {
                    if (target)
                        target->performAction(action, std::any(Shown(*m)));
                } else {
                    LumoUserHandle::callBackGame();
                }
            } else if (area == "6" && parsed) {
                LumoContentInfo::getContentIfo().set("paymessage", j);
            }
            if (target)
                target->release();
        });
}

// Differs from requestMessageWithTarget when there is no message: the SDK window is closed before
// callBackGameSuccess, and area "6" stores nothing.
void LumoMessageHandle::requestGameLoginMessageWithTarget(LumoTarget* target, const std::string& action,
                                                          const std::string& area)
{
    UIKitRunLoop::install();
    if (target)
        target->retain();
    LumoRequestHandler::requestWithUrl(
        Url(), makeData(area),
        [target, action, area](const std::optional<std::string>& bytes, const std::optional<LumoHttpError>& error) {
            if (area == "7") {
                LumoValue j;
                std::optional<LumoValue> m;
                if (!error && ParseObject(bytes, &j))
                    m = checkValueMap(&j);
                if (m) {
                    if (target)
                        target->performAction(action, std::any(Shown(*m)));
                } else {
                    LumoBaseWindow::instance()->close();
                    LumoUserHandle::callBackGameSuccess();
                }
            }
            if (target)
                target->release();
        });
}

// Blocks until the transfer ends. A failed transfer gives code "0" for any area; after a reply,
// only area "7" gives a record. checkValueMap runs before the area is looked at, so its stored
// address and database row do not depend on the area.
std::optional<LumoUserMsg> LumoMessageHandle::requestMessageWithArea(const std::string& area)
{
    std::optional<std::string> bytes = LumoRequestHandler::requestWithUrl(Url(), makeData(area));
    if (!bytes) {
        LumoUserMsg r;
        r.code = "0";
        return r;
    }
    LumoValue j;
    const bool parsed = ParseObject(bytes, &j);
    std::optional<LumoValue> m = parsed ? checkValueMap(&j) : std::nullopt;
    if (area != "7")
        return std::nullopt;
    if (m)
        return Shown(*m);
    LumoUserMsg r;
    r.code = "0";
    return r;
}

void LumoMessageHandle::getImage(LumoTarget* target, const std::string& action)
{
    const std::string url = LumoContentInfo::getContentIfo().text("usermsg_pic_url");
    // Without an address the action is not performed at all, so the target must not wait for it.
    if (url.empty())
        return;
    UIKitRunLoop::install();
    if (target)
        target->retain();
    LumoRequestHandler::requestWithUrl(
        url, [target, action](const std::optional<std::string>& bytes, const std::optional<LumoHttpError>& error) {
            LumoImageReply reply;
            // Bytes that are no picture give none (the image reader logs them).
            if (bytes && !bytes->empty())
                reply.image = UIImage::imageWithData(bytes->data(), bytes->size());
            reply.error = error;
            if (target) {
                target->performAction(action, std::any(reply));
                target->release();
            }
            // Removed only after the action, which can therefore still read the address.
            LumoContentInfo::getContentIfo().remove("usermsg_pic_url");
        });
}
