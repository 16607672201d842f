/*
 * Carries the payment protocol from order to result: parameter sets are turned into text, signed,
 * encrypted under a key derived from the sign, posted, and the JSON reply is handed to a callback.
 * An order starts at showPaymentWith, whose initial request ends in initPayment, which puts either
 * a failure view or the list of payment types into the shared window. Deal requests then report
 * statistics and answer a retained target. LumoContentInfo links the steps: the initial request
 * leaves the pay token and, for a player without a stored id, the order's uid there for later
 * calls.
 */
#include "LumoPaymentHandle.h"

#include <algorithm>
#include <cctype>

#include "DESUtils.h"
#include "EMCommon.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoMessageHandle.h"
#include "LumoPaymentRecords.h"
#include "LumoPaymentVC.h"
#include "LumoRequestHandler.h"
#include "LumoSDK.h"
#include "LumoSettings.h"
#include "LumoStatisticalReport.h"
#include "LumoTarget.h"
#include "UIKitDispatch.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"

USING_NS_EM;

namespace {

const char* const kNetFailed = "网络连接失败";

LumoContentInfo& Content()
{
    return LumoContentInfo::getContentIfo();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

using Done = std::function<void(const std::optional<LumoValue>&, const std::optional<LumoPayError>&)>;

LumoPayError NetError()
{
    return LumoPayError{ kNetFailed, 0 };
}

// Posts the bytes and hands on the reply: an object when the bytes parse as one, an empty object
// when they do not, nothing (and the connection error) without bytes.
void PostBytes(const std::string& url, const std::optional<std::string>& body, Done done)
{
    UIKitRunLoop::install();
    // An empty address or a missing body is how absent settings or a failed encryption reach this
    // point. The failure is queued instead of called directly, so `done` runs only after this
    // function has returned, as it does for a real reply.
    if (url.empty() || !body) {
        EMLog("LumoSDK: a payment request was not sent (no settings or no body)");
        dispatch_async(dispatch_get_main_queue(), [done] { done(std::nullopt, NetError()); });
        return;
    }
    LumoRequestHandler::requestWithUrl(url, body,
                                       [done](const std::optional<std::string>& bytes,
                                              const std::optional<LumoHttpError>&) {
                                           // Only the presence of bytes decides between reply and
                                           // connection error; the HTTP status isn't looked at. An
                                           // HTML error page therefore arrives as an empty object,
                                           // not as an error.
                                           if (!bytes) {
                                               done(std::nullopt, NetError());
                                               return;
                                           }
                                           LumoValue reply;
                                           if (!LumoValue::parse(bytes->data(), bytes->size(), &reply) ||
                                               !reply.isObject()) {
                                               EMLog("LumoSDK: a payment reply was no JSON object");
                                               reply = LumoValue::object();
                                           }
                                           done(reply, std::nullopt);
                                       });
}

// Signs the signed text, encrypts the plain text under the derived key and posts it.
void PostSigned(const std::string& path, const std::string& version, const std::string& sign,
                const std::string& plain, Done done)
{
    // Without settings the key is empty, the body stays unset and the address is empty too, so
    // PostBytes reports the connection error and callers need no check of their own.
    const std::string key = LumoPaymentHandle::bodyKey(sign);
    std::optional<std::string> body = key.empty() ? std::nullopt : DESUtils::encryptUseDES(plain, key);
    PostBytes(LumoPaymentHandle::address(path, sign, version), body, std::move(done));
}

void Deliver(LumoTarget* target, const std::string& action, const std::optional<LumoValue>& reply,
             const std::optional<LumoPayError>& error)
{
    // A target that doesn't answer the action is skipped without notice.
    if (target && target->respondsToAction(action))
        target->performAction(action, std::any(LumoPayReply{ reply, error }));
}

std::string SignKey()
{
    auto settings = LumoSettings::current();
    return settings ? settings->signKey : std::string();
}

} // namespace

// --- protocol ---------------------------------------------------------------------------------

std::string LumoPaymentHandle::sign(const std::string& signedText, const std::string& key, bool upper)
{
    // The key is appended to the text before hashing. With `upper` the digest is returned just as
    // getMD5 gives it; otherwise it is put in lower case.
    const std::string digest = DESUtils::getMD5(signedText + key);
    return upper ? digest : Lower(digest);
}

std::string LumoPaymentHandle::bodyKey(const std::string& sign)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return std::string();
    // The key is six characters of the sign's own digest, positions 11 to 16 counted from 0,
    // followed by the configured suffix. The sign is hashed exactly as given, so its letter case
    // changes the key. The digest must have at least 11 characters, or substr throws.
    return Lower(DESUtils::getMD5(sign)).substr(11, 6) + settings->bodyKeySuffix;
}

std::string LumoPaymentHandle::address(const std::string& path, const std::string& sign, const std::string& version)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return std::string();
    std::string base = settings->payServer;
    // The paths passed in begin with a slash, so one trailing slash of the server is dropped:
    // "host/" and "/lumopay/sdkmd" give "host/lumopay/sdkmd?sign=...&v=2".
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path + "?sign=" + sign + "&v=" + version;
}

std::string LumoPaymentHandle::codeOf(const LumoValue& reply)
{
    return reply["result"]["code"].asText();
}

bool LumoPaymentHandle::unreadable(const LumoPayReply& r)
{
    // The reply is tested first because codeOf dereferences it. A reply that arrived but has no
    // code counts as unreadable too.
    return !r.reply || r.error || codeOf(*r.reply).empty();
}

std::pair<LumoPaymentHandle::Params, LumoPaymentHandle::Params> LumoPaymentHandle::payInitParams(const Params& order)
{
    // These are defaults: the order's entries are copied over them, so an order with its own
    // paytype replaces "alipaywap". The md5Key is left out because it is the signing key and must
    // not travel as a parameter.
    Params p = { { "d", "iPhone" }, { "v", "3.0" }, { "paytype", "alipaywap" } };
    for (const auto& [k, v] : order)
        if (k != "md5Key")
            p[k] = v;
    LumoContentInfo& content = Content();
    // A stored sub_guid wins over guid, and either replaces the order's uid. With neither, the
    // order's uid stays in the set and is also kept as "analyuid", which the deal report reads
    // later.
    if (content.has("sub_guid")) {
        p["uid"] = content.text("sub_guid");
    } else if (content.has("guid")) {
        p["uid"] = content.text("guid");
    } else {
        auto it = order.find("uid");
        content.set("analyuid", it == order.end() ? std::string() : it->second);
    }
    p["passport_id"] = content.text("passport_id");
    // The copy is taken once the signed set is complete, so every signed field is in the body as
    // well. The first set of the returned pair is for signing, the second for encrypting.
    Params full = p;
    // Carried in the encrypted body only: the sign does not cover them.
    full["chid"] = DESUtils::getChannel();
    const std::string idfa = DESUtils::getDeviceIDFA();
    full["devid"] = idfa.empty() ? DESUtils::macaddress() : idfa;
    full["appid"] = DESUtils::getAppid();
    return { p, full };
}

LumoPaymentHandle::Params LumoPaymentHandle::makeDealParams(const Params& params)
{
    Params p;
    // The three left-out entries serve the statistics report only; requestPayMakeDealWithData
    // reads them from the caller's own set.
    for (const auto& [k, v] : params)
        if (k != "analyFee" && k != "analyOid" && k != "analysub")
            p[k] = v;
    auto type = params.find("paytype");
    const std::string caller = type == params.end() ? std::string() : type->second;
    // The server gets "alipaysafe" where the caller said "alipaywap"; other types pass unchanged.
    // The paytype entry is written even when the caller gave none, and is then empty.
    const std::string effective = caller == "alipaywap" ? "alipaysafe" : caller;
    p["paytype"] = effective;
    if (effective == "4182paywap" && Content().has("sub_guid"))
        p["userToken"] = Content().text("sub_guid");
    return p;
}

// --- requests ---------------------------------------------------------------------------------

void LumoPaymentHandle::requestPayInitWithData(const Params& order)
{
    // The initial request is signed with the order's own md5Key, whereas deals use the key from
    // the settings. An order without one is signed with an empty key.
    auto it = order.find("md5Key");
    const std::string key = it == order.end() ? std::string() : it->second;
    auto scheme = order.find("urlScheme");
    const std::string urlScheme = scheme == order.end() ? std::string() : scheme->second;
    auto [signedSet, full] = payInitParams(order);
    const std::string s = sign(DESUtils::getMD5Str(signedSet), key);
    PostSigned("/lumopay/sdkps", "1", s, DESUtils::getMD5Str(full),
               [urlScheme](const std::optional<LumoValue>& reply, const std::optional<LumoPayError>& error) {
                   // The token is stored before the window is built, and only on code "0";
                   // reportCMGBWithResult sends it later.
                   if (reply && codeOf(*reply) == "0")
                       Content().set("paytoken", (*reply)["token"].asText());
                   initPayment(reply, error, urlScheme);
               });
}

void LumoPaymentHandle::requestPayMakeDeal(const Params& params, LumoTarget* target, const std::string& action)
{
    requestPayMakeDealWithData(params, target, action, "/lumopay/sdkmd");
}

void LumoPaymentHandle::requestPayCardMakeDeal(const Params& params, LumoTarget* target, const std::string& action)
{
    requestPayMakeDealWithData(params, target, action, "/lumopay/sdkmpd");
}

void LumoPaymentHandle::requestPayMakeDealWithData(const Params& params, LumoTarget* target,
                                                   const std::string& action, const std::string& url)
{
    const Params sent = makeDealParams(params);
    // The same text is both signed and encrypted here, unlike in the initial request, where the
    // body holds more than the sign covers.
    const std::string text = DESUtils::getMD5Str(sent);
    auto get = [&params](const char* key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    // Copied out now because `params` is only a reference and the reply comes after this call has
    // returned. The type is the caller's own, so the report says "alipaywap" even when the request
    // carried "alipaysafe".
    const std::string fee = get("analyFee"), oid = get("analyOid"), sub = get("analysub"), type = get("paytype");
    // Keeps the target alive until the reply; the callback releases it after delivering, on a
    // connection error as well.
    if (target)
        target->retain();
    PostSigned(url, "2", sign(text, SignKey()), text,
               [target, action, fee, oid, sub, type](const std::optional<LumoValue>& reply,
                                                    const std::optional<LumoPayError>& error) {
                   if (reply) {
                       LumoContentInfo& content = Content();
                       // The uid kept by payInitParams takes precedence over the stored guid. The
                       // report goes out for whatever reply came, including one without a code,
                       // but not after a connection error.
                       const std::string uid = content.has("analyuid") ? content.text("analyuid")
                                                                       : content.text("guid");
                       LumoStatisticalReport::makedealReport(uid, oid, sub, fee, "1", type, codeOf(*reply));
                   }
                   Deliver(target, action, reply, reply ? std::nullopt : error);
                   if (target)
                       target->release();
               });
}

std::string LumoPaymentHandle::makeCardReqdata(const Params& card)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // The fixed list sets the order of the output whatever the order in `card`; missing entries
    // are skipped and others ignored. A card with only cardnum and cardpwd gives an object with
    // those two. The pretty writer adds line breaks and indentation, which are part of the
    // returned text.
    for (const char* key : { "cardfee", "cardnum", "cardpwd" }) {
        auto it = card.find(key);
        if (it == card.end())
            continue;
        writer.Key(key);
        writer.String(it->second.c_str(), static_cast<rapidjson::SizeType>(it->second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void LumoPaymentHandle::checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key)
{
    const std::string text = DESUtils::getMD5Str({ { "dealseq", dealseq }, { "game", game } });
    PostSigned("/lumopay/sdkckd", "1", sign(text, md5Key), text,
               [](const std::optional<LumoValue>& reply, const std::optional<LumoPayError>&) {
                   // A connection error is dropped here, so the delegate hears nothing; a reply
                   // that was no JSON object still reaches it as an empty one.
                   if (reply)
                       LumoSDK::tellDelegate(LumoSDKDelegate::kBackCheckDel,
                                             [&reply](LumoSDKDelegate* d) { d->backCheckDel(*reply); });
               });
}

void LumoPaymentHandle::reportCMGBWithResult(const std::string& result, const std::string& billingIndex,
                                             const std::string& message)
{
    // The text is put together by hand in this field order, and the sign covers exactly these
    // bytes. This is the one request signed with the digest left as getMD5 gives it, and its body
    // key follows from that form. The outcome is ignored.
    const std::string text = "token=" + Content().text("paytoken") + "&paytype=cmgbsdk&resultCode=" + result +
                             "&billingIndex=" + billingIndex + "&message=" + message;
    PostSigned("/lumopay/cmgbrepor", "1", sign(text, SignKey(), true), text,
               [](const std::optional<LumoValue>&, const std::optional<LumoPayError>&) {});
}

void LumoPaymentHandle::requestPayWithData(const std::string& body, LumoTarget* target, const std::string& action,
                                           const std::string& url)
{
    if (target)
        target->retain();
    // The body goes out exactly as given, with no signing or encryption, and `url` must be the
    // complete address, since `address` isn't applied.
    PostBytes(url, body, [target, action](const std::optional<LumoValue>& reply, const std::optional<LumoPayError>& e) {
        Deliver(target, action, reply, e);
        if (target)
            target->release();
    });
}

// --- the payment window -----------------------------------------------------------------------

void LumoPaymentHandle::showPaymentWith(LumoPaymentApplyInfoEnt* order)
{
    if (!order) {
        EMLog("LumoSDK: a payment without its order was not started");
        return;
    }
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->show();
    // The waiting notice stays up until initPayment hides it, which happens for failed requests
    // too.
    window->displayCustomAlertViewForWatting("请等待...");
    requestPayInitWithData({ { "dealseq", order->dealseq() },
                             { "fee", order->fee() },
                             { "game", order->game() },
                             { "gamesvr", order->gamesvr() },
                             { "subject", order->subject() },
                             { "md5Key", order->md5Key() },
                             { "uid", order->userId() },
                             { "urlScheme", order->urlScheme() } });
}

void LumoPaymentHandle::initPayment(const std::optional<LumoValue>& reply, const std::optional<LumoPayError>& error,
                                    const std::string& urlScheme)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    // Done ahead of all branches so that the waiting notice goes away whatever the result.
    window->hideCustomAlertView();
    LumoPaymentVC* vc = LumoPaymentVC::create();
    if (unreadable(LumoPayReply{ reply, error })) {
        // In both failure branches the controller becomes the window's root before it is told what
        // to show.
        window->setRootViewController(vc);
        vc->showNetErrorFailed();
        return;
    }
    const std::string code = codeOf(*reply);
    if (code != "0") {
        window->setRootViewController(vc);
        vc->showUnCardPaymentFailedView(code);
        return;
    }
    LumoPaymentServerInfoEnt* info = LumoPaymentServerInfoEnt::initWithDictionary(*reply);
    // The deal number comes from the reply's "oid", not from the order that was sent.
    info->setDealseq((*reply)["oid"].asText());
    info->setAppScheme(urlScheme);
    LumoContentInfo& content = Content();
    // A stored message is shown with this payment and then forgotten, unless its msg_repeat_way is
    // "1", which keeps it for the next one. An entry that checkValueMap turns down is left in
    // place. Only the three display fields are passed on.
    if (auto stored = content.get("paymessage")) {
        const LumoValue* data = std::get_if<LumoValue>(&*stored);
        if (auto message = LumoMessageHandle::checkValueMap(data)) {
            LumoValue shown = LumoValue::object();
            shown.set("msg_name", LumoValue::text((*message)["msg_name"].asText()));
            shown.set("msg_detail", LumoValue::text((*message)["msg_detail"].asText()));
            shown.set("msg_tourl", LumoValue::text((*message)["msg_tourl"].asText()));
            info->setMessageData(shown);
            if ((*message)["msg_repeat_way"].asText() != "1")
                content.remove("paymessage");
        }
    }
    // Without the SMS carrier's SIM (or on a tablet) the first SMS type goes; the submit of a later
    // one finds no composer and does nothing.
    if (LumoDeviceHandle::deviceType() == 2 || LumoDeviceHandle::isSIMCard() || !LumoDeviceHandle::isChinaUnion()) {
        const auto& types = info->payType();
        for (size_t i = 0; i < types.size(); ++i) {
            if (types[i]->code() == "chinaunicom") {
                info->removePayTypeAt(i);
                // Stops right after the removal, so the loop doesn't go on over a list that has
                // just changed; a second entry with the same code would stay.
                break;
            }
        }
    }
    // The payment data is set before the controller becomes the root, so it is there by the time
    // the window shows the view.
    vc->setPaymentBaseInfo(info);
    window->setRootViewController(vc);
}

void LumoPaymentHandle::payCallBackGame()
{
    // The window is closed first, so the game's handler runs after the payment window has been
    // told to go.
    LumoBaseWindow::instance()->close();
    LumoSDK::tellDelegate(LumoSDKDelegate::kClosePayCallback, [](LumoSDKDelegate* d) { d->closePayCallback(); });
}

void LumoPaymentHandle::UPPayPluginResult(const std::string& result)
{
    LumoBaseWindow::instance()->close();
    // Maps the card plug-in's word to the delegate's number: "success" is 0, "fail" 1, "cancel" 2,
    // and any other text 3.
    const int code = result == "success" ? 0 : result == "fail" ? 1 : result == "cancel" ? 2 : 3;
    LumoSDK::tellDelegate(LumoSDKDelegate::kUPPayPluginResult, [code](LumoSDKDelegate* d) { d->UPPayPluginResult(code); });
}
