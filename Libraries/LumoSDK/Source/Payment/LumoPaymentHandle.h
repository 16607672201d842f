// The payment server's protocol and the ends of a payment: pay init, make deal (card and non-card),
// check deal and the SMS billing report, each signed (hex MD5 of the signed text and its key) and
// its body DES-encrypted under a key derived from the sign; the start of a payment window and its
// close. Class operations only; what a request leaves behind lives in the SDK's content map.
// Main thread only (replies complete on the main queue).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoUpdateHandle.h"
#include "LumoUserHandle.h"
#include "LumoUserMsg.h"
#include "LumoValue.h"

class LumoPaymentApplyInfoEnt;
class LumoTarget;

// The one error a request without reply bytes gives: domain "网络连接失败", code 0.
struct LumoPayError
{
    std::string domain;
    int code = 0;
};

// What a reply action receives: the parsed reply (an empty object when the bytes were no JSON
// object), or nothing and the error.
struct LumoPayReply
{
    std::optional<LumoValue> reply;
    std::optional<LumoPayError> error;
};

class LumoPaymentHandle
{
public:
    using Params = std::map<std::string, std::string>;
    static void showPaymentWith(LumoPaymentApplyInfoEnt* order);
    // The order's keys "dealseq", "fee", "game", "gamesvr", "subject", "md5Key", "uid", "urlScheme".
    static void requestPayInitWithData(const Params& order);
    static void initPayment(const std::optional<LumoValue>& reply, const std::optional<LumoPayError>& error,
                            const std::string& urlScheme);
    static void requestPayMakeDeal(const Params& params, LumoTarget* target, const std::string& action);
    static void requestPayCardMakeDeal(const Params& params, LumoTarget* target, const std::string& action);
    static void requestPayMakeDealWithData(const Params& params, LumoTarget* target, const std::string& action,
                                           const std::string& url);
    // The card's JSON, pretty-printed ("cardfee", "cardnum", "cardpwd").
    static std::string makeCardReqdata(const Params& card);
    static void checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key);
    static void reportCMGBWithResult(const std::string& result, const std::string& billingIndex,
                                     const std::string& message);
    static void requestPayWithData(const std::string& body, LumoTarget* target, const std::string& action,
                                   const std::string& url);
    static void payCallBackGame();
    static void UPPayPluginResult(const std::string& result);

    // The protocol's pieces.
    // Hex MD5 of the signed text followed by the key; lower-case unless `upper`.
    static std::string sign(const std::string& signedText, const std::string& key, bool upper = false);
    // 6 characters from index 11 of the lower-case MD5 of the sign, then the settings' suffix; ""
    // without settings.
    static std::string bodyKey(const std::string& sign);
    // The endpoint's address ("%@?sign=%@&v=%@"); "" without settings.
    static std::string address(const std::string& path, const std::string& sign, const std::string& version);
    // The pay-init parameters: the signed set, then the whole set with "chid", "devid" and "appid".
    static std::pair<Params, Params> payInitParams(const Params& order);
    // The make-deal parameters as they travel (without the report's "analy…" keys).
    static Params makeDealParams(const Params& params);
    // The reply's "result" "code" as text ("" when absent).
    static std::string codeOf(const LumoValue& reply);
    // No answer the flow can read: no reply bytes, or bytes without a result code (no JSON). The
    // flow shows its network-error page for it, never a failure page with an empty code.
    static bool unreadable(const LumoPayReply& r);
};
