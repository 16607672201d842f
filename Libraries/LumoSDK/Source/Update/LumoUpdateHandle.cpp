/*
 * Asks the SDK server for the newest application version and sorts the reply into invalid, no
 * newer version, optional update or forced update. requestCheckUpdate puts up the waiting alert
 * and sends the request; completed reads the answer, first continues a waiting last-user login,
 * then shows a prompt or ends the check. The steps share state through LumoContentInfo: "singe"
 * marks a stand-alone check, "logWithLastUser" a waiting login, and "plist" holds the address that
 * updateApp opens. cancelUpdate clears "plist", so the address must be used before it runs.
 */
#include "LumoUpdateHandle.h"

#include <cstdlib>

#include "DESUtils.h"
#include "EMArray.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMString.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"
#include "LumoRequestHandler.h"
#include "LumoSDK.h"
#include "LumoSettings.h"
#include "LumoTarget.h"
#include "LumoUpdateVC.h"
#include "LumoUserHandle.h"
#include "UIKitDispatch.h"

USING_NS_EM;

namespace {

const char* const kSdkVersion = "1.7.3";

std::string Url()
{
    auto settings = LumoSettings::current();
    return settings ? settings->sdkServer + "lumosdk" : std::string();
}

// The leading integer of a version part ("10" of "10b"), 0 without one.
long PartValue(const std::string& part)
{
    return std::strtol(part.c_str(), nullptr, 10);
}

// "1..2" gives "1", "" and "2", and an empty text gives one empty part, so the result has at least
// one element.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// An integer field of the reply: a number, or a text holding one.
std::optional<long> IntOf(const LumoValue& v)
{
    if (v.kind() != LumoValue::Kind::kNumber && v.kind() != LumoValue::Kind::kText)
        return std::nullopt;
    const std::string text = v.asText();
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be an integer: "1" passes, while "", "1x" and "1.0" give nothing.
    if (end == text.c_str() || *end)
        return std::nullopt;
    return n;
}

std::string Shown(const LumoValue& reply, const char* otherwise)
{
    const LumoValue& log = reply["log"];
    // A "log" that is not text counts as empty, and the caller's wording is shown instead.
    const std::string text = log.kind() == LumoValue::Kind::kText ? log.asText() : std::string();
    return text.empty() ? std::string(otherwise) : text;
}

} // namespace

std::string LumoUpdateHandle::teamIdentifier()
{
    EMDictionary* profile = LumoFoundation::getMobileProvision();
    if (!profile)
        return std::string();
    auto* ids = dynamic_cast<EMArray*>(profile->objectForKey("TeamIdentifier"));
    if (!ids)
        return std::string();
    std::string joined;
    // Entries that are not strings are skipped without leaving a gap: "A", a number and "B" give
    // "A_B".
    for (uint32_t i = 0; i < ids->count(); ++i) {
        auto* id = dynamic_cast<EMString*>(ids->objectAtIndex(i));
        if (!id)
            continue;
        if (!joined.empty())
            joined += "_";
        joined += id->getCString();
    }
    return joined;
}

std::string LumoUpdateHandle::teamName()
{
    EMDictionary* profile = LumoFoundation::getMobileProvision();
    EMString* name = profile ? dynamic_cast<EMString*>(profile->objectForKey("TeamName")) : nullptr;
    return name ? std::string(name->getCString()) : std::string();
}

std::string LumoUpdateHandle::makeData()
{
    // The server reads the values as they are: nothing is escaped.
    return "appid=" + DESUtils::getAppid() + "&chid=" + DESUtils::getChannel() + "&sdkver=" + kSdkVersion +
           "&idfa=" + DESUtils::getDeviceIDFA() + "&osVer=" + LumoDeviceHandle::systemVersion() +
           "&appver=" + DESUtils::getAppVersion() + "&TeamIdentifier=" + teamIdentifier() +
           "&TeamName=" + teamName();
}

bool LumoUpdateHandle::isBigVersion(const std::string& mine, const std::string& server)
{
    const std::vector<std::string> l = Split(mine);
    const std::vector<std::string> s = Split(server);
    // A part one side lacks counts as 0, so 1.0.1 is newer than 1.0 and a forced update of it is
    // not skipped.
    const size_t n = std::max(l.size(), s.size());
    // The first differing part decides. For 1.9 against 1.10 the first parts are equal, then 9 is
    // less than 10, so the server is newer; compared as text, it would not be.
    for (size_t i = 0; i < n; ++i) {
        const long a = i < l.size() ? PartValue(l[i]) : 0;
        const long b = i < s.size() ? PartValue(s[i]) : 0;
        if (a > b)
            return false;
        if (a < b)
            return true;
    }
    // Equal versions, also 1.0 and 1.0.0, are not newer.
    return false;
}

int LumoUpdateHandle::checkUpdate(const LumoValue* reply, bool error)
{
    if (!reply || error || !reply->isObject() || reply->size() == 0)
        return kInvalid;
    // The code may come as the number 0 or the text "0"; another value, or one that is no integer,
    // makes the reply invalid.
    auto code = IntOf((*reply)["result"]["code"]);
    if (!code || *code != 0)
        return kInvalid;
    const LumoValue& svrver = (*reply)["svrver"];
    if (svrver.kind() != LumoValue::Kind::kText && svrver.kind() != LumoValue::Kind::kNumber)
        return kInvalid;
    if (svrver.asText().empty())
        return kInvalid;
    if (!isBigVersion(DESUtils::getAppVersion(), svrver.asText()))
        return kNoNewer;
    // Stored only once the server's version proved newer; the other outcomes leave "plist" as it
    // was.
    LumoContentInfo::getContentIfo().set("plist", (*reply)["url"].asText());
    auto flag = IntOf((*reply)["flag"]);
    // Only a flag of 1 forces the update. An unreadable flag makes it optional, so the player can
    // still cancel.
    return flag && *flag == 1 ? kForced : kOptional;
}

void LumoUpdateHandle::requestCheckUpdate(LumoTarget* target, const std::string& action)
{
    UIKitRunLoop::install();
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->show();
    // The transparent controller is set only when the window has no root, so one already on
    // display is kept.
    if (!window->rootViewController()) {
        auto* plain = new UIViewController();
        plain->view()->setBackgroundColor(UIColor::clearColor());
        window->setRootViewController(plain);
        plain->release();
    }
    window->displayCustomAlertViewForWatting("检查更新中...");
    // Keeps the target alive while the request runs; the completion gives this reference back
    // after completed has used it.
    if (target)
        target->retain();
    LumoRequestHandler::requestWithUrl(
        Url(), makeData(),
        [target, action](const std::optional<std::string>& bytes, const std::optional<LumoHttpError>& error) {
            completed(target, action, bytes, error.has_value());
            if (target)
                target->release();
        });
}

void LumoUpdateHandle::completed(LumoTarget* target, const std::string& action,
                                 const std::optional<std::string>& bytes, bool error)
{
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    LumoBaseWindow* window = LumoBaseWindow::instance();
    if (!bytes) {
        window->hideCustomAlertView();
        if (content.has("singe") || content.has("logWithLastUser"))
            window->close();
        // Without an answer the waiting login is given up: requestWithLastUser is not called on
        // this path.
        content.remove("logWithLastUser");
        // A stand-alone check left unanswered ends as an invalid one: kept, its "singe" would let a
        // later check from the login view close the login window.
        if (content.has("singe")) {
            // Must come before the removal, because errorback acts only while "singe" is "0". In
            // that case cancelUpdate has already removed the key, and the line below matters for
            // other values.
            errorback();
            content.remove("singe");
        }
        return;
    }
    LumoValue reply;
    const bool parsed = LumoValue::parse(bytes->data(), bytes->size(), &reply);
    // A reply that does not parse goes in as null and so counts as invalid.
    const int status = checkUpdate(parsed ? &reply : nullptr, error);
    if (content.text("logWithLastUser") == "0") {
        // An invalid check does not hold up the login: it goes on just as with no newer version.
        // When an update is offered, the user view and the user list are brought up instead,
        // before the prompt is laid.
        if (status == kInvalid || status == kNoNewer) {
            LumoUserHandle::requestWithLastUser(target, action);
        } else {
            LumoUserHandle::showUserView();
            LumoUserHandle::requestUserListWithTarget();
        }
    }
    window->hideCustomAlertView();
    switch (status) {
    case kInvalid:
        errorback();
        break;
    case kForced:
        showUpdateWithMsg(Shown(reply, "强制更新"));
        break;
    case kOptional:
        showUpdateAndCancelWithInfo(Shown(reply, "新版本发布，请及时更新"));
        break;
    // Only kNoNewer arrives here, as the other three results of checkUpdate have their own cases.
    default:
        cancelUpdate();
        break;
    }
}

void LumoUpdateHandle::showPrompt(const std::string& text, bool withCancel)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    UIViewController* root = window->rootViewController();
    // The login may have closed the window meanwhile; the prompt still needs a root to lie on.
    if (!root) {
        window->show();
        auto* plain = new UIViewController();
        plain->view()->setBackgroundColor(UIColor::clearColor());
        window->setRootViewController(plain);
        plain->release();
        // Still valid after the release above, since the window holds its own reference to its
        // root.
        root = plain;
    }
    LumoUpdateVC* vc = LumoUpdateVC::create();
    root->addChildViewController(vc);
    root->view()->addSubview(vc->view());
    vc->view()->setFrame(root->view()->bounds());
    if (withCancel)
        vc->showUpdateAndCancelWithInfo(text);
    else
        vc->showOnlyUpdateWithInfo(text);
}

void LumoUpdateHandle::showUpdateWithMsg(const std::string& text)
{
    showPrompt(text, false);
}

void LumoUpdateHandle::showUpdateAndCancelWithInfo(const std::string& text)
{
    showPrompt(text, true);
}

void LumoUpdateHandle::errorback()
{
    // For a check that is not stand-alone an invalid result ends here, and the window stays open
    // for the login behind it.
    if (LumoContentInfo::getContentIfo().text("singe") != "0")
        return;
    LumoBaseWindow::instance()->hideCustomAlertView();
    cancelUpdate();
}

void LumoUpdateHandle::cancelUpdate()
{
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    // The delegate is told only about a stand-alone check. The window is closed before the
    // callback, and "singe" is still set while the callback runs.
    if (content.has("singe")) {
        LumoBaseWindow::instance()->close();
        LumoSDK::tellDelegate(LumoSDKDelegate::kCancelUpdateCallBack,
                              [](LumoSDKDelegate* d) { d->cancelUpdateCallBack(); });
        content.remove("singe");
    }
    // Dropped in both cases, so that a cancelled update leaves no address behind.
    content.remove("plist");
}

void LumoUpdateHandle::updateApp()
{
    // The address is read but not removed, so a second call opens it again.
    const std::string url = LumoContentInfo::getContentIfo().text("plist");
    if (!UIApplication::sharedApplication()->openURL(url))
        EMLog("LumoSDK: the update's address could not be opened");
}
