/*
 * Runs the account flows of the SDK: logins, registration, phone and password changes and logout.
 * Parameters are encrypted by makeSDKData and posted either asynchronously, answering in a
 * completion, or synchronously inside a counted background flow that queues its result to the main
 * queue; the reply becomes a LumoUserMsg for the caller's target. What one step learns stays in
 * the shared content values, the database and marker files, so user_name, sub_guid and guid must
 * be set before the calls that send them. The game is reached through the SDK delegate.
 */
#include "LumoUserHandle.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

#include "DESUtils.h"
#include "EMCommon.h"
#include "LumoBaseWindow.h"
#include "LumoContainerV.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoFiles.h"
#include "LumoHandleDataBase.h"
#include "LumoMessageHandle.h"
#include "LumoRequestHandler.h"
#include "LumoSDK.h"
#include "LumoSettings.h"
#include "LumoStatisticalReport.h"
#include "LumoTarget.h"
#include "LumoUserErrorUtil.h"
#include "LumoUserVC.h"
#include "LumoVDataCacheEnt.h"
#include "UIKitDispatch.h"

USING_NS_EM;

namespace {

const char* const kSdkVer = "1.7.3";
const char* const kGameId = "123";
const char* const kNetError = "网络异常";

// Background flows not yet ended (each ends after its last database write).
std::atomic<int> s_flows{ 0 };

// Runs the flow on the global queue, counted while it runs.
void OnQueue(std::function<void()> flow)
{
    // Counted before the dispatch, so a flow that is queued but has not started yet already shows
    // in backgroundFlows().
    ++s_flows;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [flow] {
        flow();
        // Drops once the flow has returned. Blocks it queued to the main queue may still be
        // waiting then, so a count of zero does not mean that the results have been delivered.
        --s_flows;
    });
}

LumoContentInfo& Content()
{
    return LumoContentInfo::getContentIfo();
}

std::string Lower(std::string text)
{
    // The unsigned char matters: a byte of a Chinese name is negative where char is signed, and
    // std::tolower is undefined for such a value.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Blank(const std::string& text)
{
    // all_of is true for no characters, so an empty text counts as blank just as "  " does.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// An absent value leaves the key out of the request altogether; a value that is present but empty
// is still put.
void PutIf(LumoUserHandle::Params* p, const std::string& key, const std::optional<std::string>& value)
{
    if (value)
        (*p)[key] = *value;
}

// The integer a reply field holds; nothing for any other kind (a text "1" is not the integer 1).
std::optional<long> IntOf(const LumoValue& v)
{
    if (v.kind() != LumoValue::Kind::kNumber)
        return std::nullopt;
    const std::string text = v.asText();
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // Refuses a text without digits and one with anything after them: "12" gives 12, while "1.5"
    // stops at the dot and gives nothing.
    if (end == text.c_str() || *end)
        return std::nullopt;
    return n;
}

// False for no reply, for bytes that do not parse and for a top level that is not an object.
// Several callers ignore the result and let Ok() or LoggedIn() judge the value instead.
bool Parse(const std::optional<std::string>& bytes, LumoValue* out)
{
    return bytes && LumoValue::parse(bytes->data(), bytes->size(), out) && out->isObject();
}

// The reply's own message, or the network text when it has none.
std::string FailureText(const LumoValue& reply)
{
    std::string msg = reply["msg"].asText();
    return msg.empty() ? std::string(kNetError) : msg;
}

// The error text of a server code, or the reply's "msg" where the table has none.
std::string CodeText(long code, const LumoValue& reply)
{
    std::string text = LumoUserErrorUtil::getCodeStr(static_cast<int>(code));
    return text == "none" ? FailureText(reply) : text;
}

// The code as text, so the integer 29 gives "29". A code that is absent or not an integer gives
// "0", the same as a plain failure.
std::string CodeOf(const LumoValue& reply)
{
    auto code = IntOf(reply["code"]);
    return code ? std::to_string(*code) : std::string("0");
}

// Success is the integer 1 alone; another number, the text "1" or no code at all is a failure.
bool Ok(const LumoValue& reply)
{
    auto code = IntOf(reply["code"]);
    return code && *code == 1;
}

// A login reply counts only with the login token the game is handed: a code 1 without one is a
// failed login, never an empty token passed on.
bool LoggedIn(const LumoValue& reply)
{
    return Ok(reply) && !reply["data"]["token_key"].asText().empty();
}

// Runs the action on the target now (the caller is on the main queue).
void Perform(LumoTarget* target, const std::string& action, const LumoUserMsg& msg)
{
    if (target)
        target->performAction(action, std::any(msg));
}

// Held across a background flow: retained on the main thread when the flow starts, let go on the
// main queue when it ends (engine counts are the main thread's).
void Hold(LumoTarget* target)
{
    // Every flow that holds a target ends on the main queue: make sure its pass runs.
    UIKitRunLoop::install();
    if (target)
        target->retain();
}

// The other half of Hold, to be called exactly once for each held flow: a second call would
// release the target once too often, and none would leak it. The body runs before the release, so
// the target is alive during its action. An empty body means that only the release is done.
void QueueAndRelease(LumoTarget* target, std::function<void()> body)
{
    dispatch_async(dispatch_get_main_queue(), [target, body] {
        if (body)
            body();
        if (target)
            target->release();
    });
}

// Ends a held flow with one action on the target. The block has its own copies of the action and
// the message, so the caller's may go away at once.
void QueueDelivery(LumoTarget* target, const std::string& action, const LumoUserMsg& msg)
{
    QueueAndRelease(target, [target, action, msg] { Perform(target, action, msg); });
}

// A marker speaks by existing: a file that is already there is left alone whatever its text, and
// HasMarker does not read it. Without a library path nothing is written, and HasMarker goes on
// answering false.
void WriteMarker(const std::string& name, const std::string& text)
{
    std::string path = LumoUserHandle::markerPath(name);
    if (path.empty() || DESUtils::isExistFile(path))
        return;
    LumoFiles::makeFolder(LumoFiles::libraryPath(), 0700);
    if (!LumoFiles::writeFileAtomically(path, text))
        EMLog("LumoSDK: the marker %s could not be written", name.c_str());
}

// The result of unlink is not looked at, since a marker that was not there is as good as one
// removed.
void RemoveMarker(const std::string& name)
{
    std::string path = LumoUserHandle::markerPath(name);
    if (!path.empty())
        ::unlink(path.c_str());
}

bool HasMarker(const std::string& name)
{
    std::string path = LumoUserHandle::markerPath(name);
    return !path.empty() && DESUtils::isExistFile(path);
}

// The trial's login token, kept under the per-device key: a registration that upgrades the trial
// proves it with this token (a logout or a new start has cleared the content values by then).
const char* const kTrialFile = "lumo_trial_token";

// Only the protected form reaches the disk. When protectSecret gives an empty text nothing is
// written, so the clear token is not stored in its place. A later trial replaces the file, which
// therefore holds the latest token, readable by the owning user alone (0600).
void KeepTrialToken(const std::string& token)
{
    const std::string path = LumoUserHandle::markerPath(kTrialFile);
    const std::string kept = DESUtils::protectSecret(token);
    if (path.empty() || kept.empty())
        return;
    LumoFiles::makeFolder(LumoFiles::libraryPath(), 0700);
    if (!LumoFiles::writeFileAtomically(path, kept, 0600))
        EMLog("LumoSDK: the trial's token could not be kept");
}

// Nothing when there is no file, when it cannot be read or when it does not decrypt. Both users of
// the token pass the result through PutIf, so the request then goes out without the key.
std::optional<std::string> TrialToken()
{
    std::string kept, why;
    const std::string path = LumoUserHandle::markerPath(kTrialFile);
    if (path.empty() || !LumoFiles::readPrivateFile(path, &kept, &why))
        return std::nullopt;
    return DESUtils::revealSecret(kept);
}

void StoreUser(const std::string& name, const std::string& token)
{
    LumoHandleDataBase::updateUser(name, token);
}

// A game account's password as the game needs it; "" when it does not decrypt here.
std::string RevealGamePassword(const std::string& stored)
{
    return DESUtils::revealSecret(stored).value_or(std::string());
}

} // namespace

// --- protocol ---------------------------------------------------------------------------------

std::string LumoUserHandle::actionUrl(const std::string& action)
{
    // The server text is joined as it stands and has to bring its own trailing slash; "register"
    // gives an address ending in "index.php?r=user/register". Without settings the address is
    // empty.
    auto settings = LumoSettings::current();
    return settings ? settings->userServer + "index.php?r=user/" + action : std::string();
}

// Builds the clear text that makeSDKData encrypts, from the device and SDK values and the caller's
// own. The idfa, mac, version and udid are left out when empty, but the channel name and the app
// id go in even then.
std::string LumoUserHandle::makePlainSDKData(const Params& own)
{
    Params all;
    auto putDevice = [&all](const char* key, const std::string& value) {
        // A device value that is not available is left out.
        if (!value.empty())
            all[key] = value;
    };
    putDevice("idfa", DESUtils::getDeviceIDFA());
    putDevice("mac", DESUtils::macaddress());
    all["channel_name"] = DESUtils::getChannel();
    const std::string version = LumoDeviceHandle::systemVersion();
    putDevice("ver", version.substr(0, version.empty() ? 0 : 1));
    all["current_app_id"] = DESUtils::getAppid();
    putDevice("udid", DESUtils::getDeviceFileUdid());
    all["sdk_ver"] = kSdkVer;
    all["game_id"] = kGameId;
    // The caller's values come last, so one with the same key as a common value replaces it.
    for (const auto& p : own)
        all[p.first] = p.second;
    return DESUtils::getMD5Str(all);
}

// Encrypts with the data key of the current settings. Without settings there is no key and no
// data, and the callers pass that empty optional on to the request as it is.
std::optional<std::string> LumoUserHandle::makeSDKData(const Params& own)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return std::nullopt;
    return DESUtils::encryptUseDES(makePlainSDKData(own), settings->dataKey);
}

// An empty code turns into "0", so a failure made here has a code to compare. requestWithLastUser
// passes "-1" to tell "no stored user" from a login that failed.
LumoUserMsg LumoUserHandle::errorBackMsg(const std::string& msg, const std::string& code)
{
    LumoUserMsg r;
    r.msg = msg;
    r.code = code.empty() ? "0" : code;
    return r;
}

// Looks under the name the user logged in with, then under the name the server gave. The two can
// differ, and a passport login stores its token under both.
std::optional<std::string> LumoUserHandle::storedToken()
{
    LumoContentInfo& c = Content();
    if (auto t = LumoHandleDataBase::getUserTokenByName(c.text("userlog_name")))
        return t;
    return LumoHandleDataBase::getUserTokenByName(c.text("user_name"));
}

// The plain reading of a reply: none at all is a failure with the text for 404, a refused one
// carries its own message, and a success may bring the phone number and the exist flag. The
// server's failure code is lost here, so a flow that has to know it reads the reply itself, as
// requestSubIDList does.
LumoUserMsg LumoUserHandle::genericResult(const std::optional<std::string>& reply)
{
    if (!reply)
        return errorBackMsg(LumoUserErrorUtil::getCodeStr(404), std::string());
    LumoValue j;
    Parse(reply, &j);
    LumoUserMsg r;
    if (!Ok(j)) {
        r.code = "0";
        r.msg = FailureText(j);
        return r;
    }
    r.code = "1";
    const LumoValue& d = j["data"];
    if (d.isObject() && d.size() > 0) {
        const std::string tel = d["user_tel"].asText();
        if (!tel.empty())
            r.usertel = tel;
        auto exist = IntOf(d["exist"]);
        // Only the integer 1 raises the alert; an absent field or the text "1" leaves it off.
        r.isShowRegistAlert = exist && *exist == 1;
    }
    return r;
}

// Puts the action off to a later pass of the main queue even when called on the main thread, so it
// does not run inside the caller. The target is retained until then; because engine counts belong
// to the main thread, the call does too.
void LumoUserHandle::deliver(LumoTarget* target, const std::string& action, const LumoUserMsg& msg)
{
    if (!target)
        return;
    target->retain();
    dispatch_async(dispatch_get_main_queue(), [target, action, msg] {
        target->performAction(action, std::any(msg));
        target->release();
    });
}

namespace {

// An asynchronous POST of the SDK data whose completion gets the parsed-or-not reply on the main queue.
void Post(const std::string& action, const LumoUserHandle::Params& own, LumoTarget* target,
          std::function<void(LumoTarget*, const std::optional<std::string>&)> done)
{
    Hold(target);
    LumoRequestHandler::requestWithUrl(LumoUserHandle::actionUrl(action), LumoUserHandle::makeSDKData(own),
                                       [target, done](const std::optional<std::string>& reply,
                                                      const std::optional<LumoHttpError>&) {
                                           // The transport error is dropped, so a done function
                                           // knows a network failure by the empty reply alone. The
                                           // target is held until done returns, and done must not
                                           // release it.
                                           done(target, reply);
                                           if (target)
                                               target->release();
                                       });
}

// Blocks the calling thread until the reply is in, so it belongs in a flow started with OnQueue
// and not on the main thread.
std::optional<std::string> PostSync(const std::string& action, const std::optional<std::string>& sdkData)
{
    return LumoRequestHandler::requestWithUrl(LumoUserHandle::actionUrl(action), sdkData);
}

// The shared rule of requestSubList and requestSubLog.
LumoUserMsg SyncResult(const std::optional<std::string>& reply)
{
    // Both failures come back under "0": no reply with the network text, a refused one with its
    // own message. The server's code is not passed on.
    if (!reply)
        return LumoUserHandle::errorBackMsg(kNetError, "0");
    LumoValue j;
    Parse(reply, &j);
    if (!Ok(j))
        return LumoUserHandle::errorBackMsg(FailureText(j), "0");
    LumoUserMsg r;
    r.code = "1";
    // The whole reply travels with a success, because the flows still have to read the token and
    // the sub-account list from its "data".
    r.otherData = j;
    return r;
}

} // namespace

// Takes a complete address, not an action name, and answers through genericResult. It suits
// requests whose reply leaves nothing to store; the flows that keep values from the reply use Post
// with a completion of their own.
void LumoUserHandle::requestUserWithData(const Params& own, LumoTarget* target, const std::string& action,
                                         const std::string& url)
{
    Hold(target);
    LumoRequestHandler::requestWithUrl(url, makeSDKData(own),
                                       [target, action](const std::optional<std::string>& reply,
                                                        const std::optional<LumoHttpError>&) {
                                           Perform(target, action, genericResult(reply));
                                           if (target)
                                               target->release();
                                       });
}

// --- logins -----------------------------------------------------------------------------------

void LumoUserHandle::request4182Log(LumoTarget* target, const std::string& action, const std::string& username,
                                    const std::optional<std::string>& password)
{
    // Lowered before both the request and the token lookup, so "Bob" and "bob" are the same user
    // and find the same row.
    const std::string lower = Lower(username);
    Params p;
    p["user_name"] = lower;
    if (password)
        p["user_password"] = DESUtils::encodeToPercentEscapeStringUser(*password);
    // Without a usable password the stored token takes its place, which is how requestWithLastUser
    // logs in without asking. A password of spaces is sent as well, next to the token.
    if (!password || Blank(*password))
        PutIf(&p, "token", LumoHandleDataBase::getUserTokenByName(lower));
    std::optional<std::string> data = makeSDKData(p);
    Hold(target);
    OnQueue([target, action, lower, data] { passportLoginOnQueue(target, action, lower, data); });
}

// The background half of request4182Log. One request brings the sub-accounts. A single one is used
// directly; with any other count the chooser appears, unless a remembered choice is on file. A
// refused login returns before a content value or a database row has been touched.
void LumoUserHandle::passportLoginOnQueue(LumoTarget* target, const std::string& action, const std::string& lower,
                                          const std::optional<std::string>& sdkData)
{
    LumoUserMsg r = requestSubList(sdkData);
    // A passport login counts only with the token its sub-accounts are logged in with and the user
    // is stored under: a code 1 without one is a failed login, no chooser and nothing stored.
    if (r.code == "1" && r.otherData["data"]["token"].asText().empty())
        r = errorBackMsg(FailureText(r.otherData), "0");
    if (r.code != "1") {
        QueueDelivery(target, action, r);
        return;
    }
    LumoContentInfo& c = Content();
    // userlog_name keeps the name that was typed, in lower case, and user_name the one the server
    // answers with; storedToken tries them in that order.
    c.set("userlog_name", lower);
    const LumoValue& d = r.otherData["data"];
    const LumoValue& list = d["sub_guid_list"];
    c.set("user_name", d["user_name"].asText());
    c.set("tel_binded_status", d["tel_binded_status"].asText());
    c.set("passport_id", d["passport_id"].asText());
    const std::string passportToken = d["token"].asText();

    // Exactly one of these ends the flow on the main queue.
    std::function<void()> onMain;
    // Only notes the closing action. Nothing is queued until QueueAndRelease after the branches,
    // so the target is released once whichever branch was taken.
    auto deliverLater = [&onMain, target, action](const LumoUserMsg& msg) {
        onMain = [target, action, msg] { Perform(target, action, msg); };
    };
    // A game account is not logged in with the server here: its name and decrypted password go to
    // the game, and the target gets its release but no action.
    auto handOver = [&onMain](const std::string& name, const std::string& stored) {
        const std::string clear = RevealGamePassword(stored);
        onMain = [name, clear] { LumoUserHandle::callGameNameBackGame(name, clear); };
    };
    // Logs one sub-account in with the passport's token. backToChooser is true for a remembered
    // choice: if that login fails, the message also carries the list so that the user can pick
    // another. A lone sub-account leaves nothing to pick. The lambda captures by reference and
    // must run within this flow.
    auto subLogin = [&](const std::string& subGuid, bool backToChooser) {
        LumoUserMsg s = requestSubLog(makeSDKData({ { "user_guid", subGuid }, { "token", passportToken } }));
        // Turned into a failure before saveMsgWithType is reached, which would otherwise store an
        // empty token_key.
        if (s.code == "1" && !LoggedIn(s.otherData))
            s = errorBackMsg(FailureText(s.otherData), "0");
        if (s.code == "1") {
            // The reports count the other way round from the replies: "0" is a success here and
            // "1" a failure.
            LumoStatisticalReport::userloginReport("0", subGuid);
            saveMsgWithType(1, s.otherData);
        } else {
            LumoStatisticalReport::userloginReport("1", subGuid);
            if (backToChooser) {
                s.isShowSubView = true;
                s.arrayData = makeSubArray(list);
            }
        }
        deliverLater(s);
    };

    if (list.isArray() && list.size() == 1) {
        const LumoValue& u = list.at(0);
        c.set("sub_guid", u["sub_guid"].asText());
        // A flag and not a count: "0" stands for exactly one sub-account, "1" for any other
        // number, an empty list included.
        c.set("user_list_count", std::string("0"));
        auto type = IntOf(u["refer_type"]);
        // Type 2 is an account of the game itself, and its password can only come from this
        // device. With no row or an empty password the message keeps code "1" but asks for the
        // password view.
        if (type && *type == 2) {
            auto rows = LumoHandleDataBase::getSubNOByName(lower);
            if (rows.empty() || rows.front()["sub_password"].empty()) {
                r.isShowGamePwdView = true;
                r.gamename = u["refer_name"].asText();
                deliverLater(r);
            } else {
                handOver(rows.front()["sub_name"], rows.front()["sub_password"]);
            }
        } else {
            subLogin(u["sub_guid"].asText(), false);
        }
    } else {
        c.set("user_list_count", std::string("1"));
        LumoHandleDataBase::Rows rows;
        // The saved choice is read only while the marker that switches the chooser off exists.
        // Otherwise rows stays empty, and the chooser is shown even if a choice is on file.
        if (!checkISShowSubId())
            rows = LumoHandleDataBase::getSubNOByName(lower);
        if (rows.empty()) {
            r.isShowSubView = true;
            r.arrayData = makeSubArray(list);
            deliverLater(r);
        } else {
            auto& row = rows.front();
            c.set("sub_guid", row["sub_guid"]);
            // "0" means a game account here, which needs its password from this row. Any other
            // value goes through the server's sub-account login.
            if (row["isgameid"] == "0") {
                if (row["sub_password"].empty()) {
                    r.isShowGamePwdView = true;
                    r.gamename = row["sub_name"];
                    deliverLater(r);
                } else {
                    handOver(row["sub_name"], row["sub_password"]);
                }
            } else {
                subLogin(row["sub_guid"], true);
            }
        }
    }
    QueueAndRelease(target, onMain);

    // After the result is queued: the user and its token, and the last user.
    const std::string userlog = c.text("userlog_name");
    // The reply may spell the name differently, say "Bob" for "bob". A later lookup can use either
    // spelling, so the token is stored under both.
    const std::string replyName = d["user_name"].asText();
    StoreUser(userlog, passportToken);
    if (userlog != replyName)
        StoreUser(replyName, passportToken);
    // Makes this the user that requestWithLastUser and the login view start from. It also happens
    // when the sub-account login failed, since the passport itself was accepted.
    LumoHandleDataBase::addFirstTable(userlog, passportToken);
}

// Logs the last user in again without input. With no stored user the action runs inside this call,
// with code "-1". Otherwise a new account controller becomes the window's root, and request4182Log
// gets no password, which makes it send the stored token.
void LumoUserHandle::requestWithLastUser(LumoTarget* target, const std::string& action)
{
    auto rows = LumoHandleDataBase::getFirstUser();
    if (rows.empty()) {
        Perform(target, action, errorBackMsg(std::string(), "-1"));
        return;
    }
    LumoUserVC* vc = LumoUserVC::create();
    LumoBaseWindow::instance()->setRootViewController(vc);
    if (vc->vContainer() && vc->vContainer()->navTitle())
        vc->vContainer()->navTitle()->setHidden(true);
    const std::string name = rows.front()["user_name"];
    vc->userMsg()["username"] = name;
    fillLoginController(vc);
    request4182Log(target, action, name, std::nullopt);
}

void LumoUserHandle::requestQuickLog(LumoTarget* target, const std::string& action)
{
    // The server gives back this device's trial only to its token; without one it starts a new trial.
    Params p;
    PutIf(&p, "token", TrialToken());
    Post("fastlogin", p, target, [action](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, "0"));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        LumoContentInfo& c = Content();
        if (!LoggedIn(j)) {
            LumoStatisticalReport::userloginReport("1", c.text("userlog_name"));
            Perform(t, action, errorBackMsg(FailureText(j), "0"));
            return;
        }
        c.set("user_list_count", std::string("0"));
        LumoStatisticalReport::userloginReport("0", j["data"]["guid"].asText());
        // Marks the session as a trial, by which callBackGame chooses quickLogCallBack. Nothing in
        // the passport login resets it; a logout of type "3" leaves it standing, the other types
        // remove it.
        c.set("quicklog", std::string("1"));
        LumoUserMsg r;
        r.code = "1";
        auto warn = IntOf(j["data"]["force_registe_warn"]);
        r.forceRegisteWarn = warn ? std::to_string(*warn) : std::string("0");
        Perform(t, action, r);
        // Only now: a completion that finishes the login at once still hands over the previous token.
        saveMsgWithType(0, j);
        KeepTrialToken(j["data"]["token_key"].asText());
    });
}

LumoUserMsg LumoUserHandle::requestSubList(const std::optional<std::string>& sdkData)
{
    return SyncResult(PostSync("GetSubUserList", sdkData));
}

LumoUserMsg LumoUserHandle::requestSubLog(const std::optional<std::string>& sdkData)
{
    return SyncResult(PostSync("SubUserlogin", sdkData));
}

// Copies the login values of a reply into the content values. Type 0 is the trial, which leaves
// user_name alone; type 1 is a sub-account login and sets it too; any other type changes nothing.
// Both guid and sub_guid take the reply's "guid".
void LumoUserHandle::saveMsgWithType(int type, const LumoValue& reply)
{
    const LumoValue& d = reply["data"];
    LumoContentInfo& c = Content();
    if (type != 0 && type != 1)
        return;
    c.set("token_key", d["token_key"].asText());
    c.set("guid", d["guid"].asText());
    c.set("sub_guid", d["guid"].asText());
    if (type == 1)
        c.set("user_name", d["user_name"].asText());
}

// Closes the window and then hands the game its token. A trial ends with quickLogCallBack; a full
// login goes through loginCallBack and then asks for messages as well. The token must already be
// in the content values, so saveMsgWithType or a registration comes first.
void LumoUserHandle::callBackGame()
{
    LumoBaseWindow::instance()->close();
    LumoContentInfo& c = Content();
    // This copy backs the pointer given to the delegate, which is therefore good only during the
    // callback; a game that wants to keep the token has to copy it.
    const std::string token = c.text("token_key");
    if (c.text("quicklog") == "1") {
        LumoSDK::tellDelegate(LumoSDKDelegate::kQuickLogCallBack,
                              [&token](LumoSDKDelegate* d) { d->quickLogCallBack(token.c_str()); });
        return;
    }
    LumoSDK::tellDelegate(LumoSDKDelegate::kLoginCallBack,
                          [&token](LumoSDKDelegate* d) { d->loginCallBack(token.c_str()); });
    LumoMessageHandle::requestMessageWithTarget(nullptr, std::string(), "6");
}

// The end of a game account's login. No token is passed, because the game did the login itself.
// Unlike callBackGame it leaves the window open, so showStateGame closes it before calling.
void LumoUserHandle::callBackGameSuccess()
{
    LumoSDK::tellDelegate(LumoSDKDelegate::kGameLoginSuc, [](LumoSDKDelegate* d) { d->gameLoginSuc(); });
    LumoMessageHandle::requestMessageWithTarget(nullptr, std::string(), "6");
}

bool LumoUserHandle::isQuickLogin()
{
    return Content().text("quicklog") == "1";
}

// --- account window entry, user list and logout -------------------------------------------------

LumoUserVC* LumoUserHandle::rootOrNewController(bool reuse)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    // Reuse keeps an account controller that is already the root, with the entries and back steps
    // it holds. A root of another class is replaced even then.
    if (reuse)
        if (auto* vc = dynamic_cast<LumoUserVC*>(window->rootViewController()))
            return vc;
    LumoUserVC* vc = LumoUserVC::create();
    window->setRootViewController(vc);
    return vc;
}

// Fills in the game account left in the content values, and does nothing without a gamename. The
// list is taken only if gameArray really holds one of this type, as a content value can be of
// several kinds.
void LumoUserHandle::fillLoginController(LumoUserVC* vc)
{
    LumoContentInfo& c = Content();
    if (c.text("gamename").empty())
        return;
    if (auto games = c.get("gameArray"))
        if (auto* list = std::get_if<std::vector<LumoUserListEnt>>(&*games))
            vc->setGameArray(*list);
    vc->userMsg()["gamename"] = c.text("gamename");
    vc->userMsg()["password"] = c.text("password");
}

// Opens the login view with the last user's name filled in. An account controller already on
// screen is reused, so its state survives a second call.
void LumoUserHandle::showUserView()
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->show();
    window->displayCustomAlertViewForWatting("请稍等");
    LumoUserVC* vc = rootOrNewController(true);
    auto rows = LumoHandleDataBase::getFirstUser();
    if (!rows.empty())
        vc->userMsg()["username"] = rows.front()["user_name"];
    fillLoginController(vc);
    vc->showLoginViewWithTransitionType(0);
}

// The presence of sub_guid stands for a logged-in user; without it the window does not even open.
// The settings view starts on a fresh controller each time.
void LumoUserHandle::setUpUser()
{
    if (!Content().has("sub_guid"))
        return;
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->show();
    window->displayCustomAlertViewForWatting("请稍等");
    rootOrNewController(false)->showSetUpUserView(0);
}

// Goes back to the login view within the open window, and does nothing when there is no root.
// Unlike showUserView it keeps the present root and asks for the user list again.
void LumoUserHandle::backTolog()
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    UIViewController* root = window->rootViewController();
    if (!root)
        return;
    requestUserListWithTarget();
    // The same controller is put in again as the root, so a reference is held over the swap in
    // case the window's was the last one.
    root->retain();
    window->setRootViewController(root);
    root->release();
    auto* vc = dynamic_cast<LumoUserVC*>(root);
    if (!vc)
        return;
    auto rows = LumoHandleDataBase::getFirstUser();
    if (!rows.empty())
        vc->userMsg()["username"] = rows.front()["user_name"];
    fillLoginController(vc);
    vc->showLoginViewWithTransitionType(2);
}

void LumoUserHandle::showMsgViewWithMsg(const LumoUserMsg& msg)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->show();
    window->displayCustomAlertViewForWatting("请稍等");
    rootOrNewController(true)->showMsgViewWithMsg(msg);
}

void LumoUserHandle::showLogSubidView(const LumoUserMsg& msg)
{
    LumoBaseWindow::instance()->show();
    LumoUserVC* vc = rootOrNewController(true);
    vc->backVDateCache()->pushViewFlag(1, nullptr);
    vc->showLogSubidView(msg);
}

void LumoUserHandle::showLogGamePwdV(const LumoUserMsg& msg)
{
    LumoBaseWindow::instance()->show();
    LumoUserVC* vc = rootOrNewController(true);
    vc->backVDateCache()->pushViewFlag(1, nullptr);
    vc->showLogGamePwdV(msg);
}

void LumoUserHandle::closeSDK()
{
    LumoBaseWindow::instance()->close();
}

// Gives the account controller the list of known users, from the database when it has rows. The
// server is asked only while the database is empty and the marker is absent, so the question is
// not repeated on each visit.
void LumoUserHandle::requestUserListWithTarget()
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    window->displayCustomAlertViewForWatting("请稍后");
    auto rows = LumoHandleDataBase::getUserList();
    if (rows.empty() && !HasMarker("lumo_userlist_sign")) {
        Post("GetUserNameListByDevice", {}, nullptr, [](LumoTarget*, const std::optional<std::string>& reply) {
            LumoBaseWindow* w = LumoBaseWindow::instance();
            // Hidden before the reply is looked at, so the alert also goes away when the network
            // failed. In that case no marker is written and the next call asks again, while a
            // reply without names still writes it.
            w->hideCustomAlertView();
            if (!reply)
                return;
            // Looked up anew, because the root may have changed while the request ran; the result
            // is null when the root is not an account controller.
            auto* vc = dynamic_cast<LumoUserVC*>(w->rootViewController());
            std::vector<LumoUserListEnt> list;
            std::vector<std::string> names;
            LumoValue j;
            if (Parse(reply, &j))
                for (const LumoValue& e : j["data"]["list"].items()) {
                    // The server sends names only, so the token is left empty here; entries read
                    // from the database bring theirs.
                    list.push_back({ e.asText(), std::string() });
                    names.push_back(e.asText());
                }
            if (vc)
                vc->setUserArray(list);
            if (!names.empty())
                saveUserList(names);
            WriteMarker("lumo_userlist_sign", "Lumo_userlist_Regist");
        });
        return;
    }
    std::vector<LumoUserListEnt> list;
    for (auto& row : rows)
        list.push_back({ row["user_name"], row["token"] });
    if (!list.empty())
        if (auto* vc = dynamic_cast<LumoUserVC*>(window->rootViewController()))
            vc->setUserArray(list);
    window->hideCustomAlertView();
}

void LumoUserHandle::saveUserList(const std::vector<std::string>& names)
{
    LumoHandleDataBase::insertUserList(names);
}

void LumoUserHandle::deleteUserDataBase(const std::string& name)
{
    LumoHandleDataBase::deleteUserByname(name);
}

// The reply is ignored: the local session ends even if the server could not be reached. Type "1"
// removes the user's values, type "3" only those of the session, keeping user_name and
// userlog_name, and any other type tells the game and clears everything.
void LumoUserHandle::requestUserLogOut(LumoTarget* target, const std::string& action, const std::string& type)
{
    Params p;
    p["user_guid"] = Content().text("sub_guid");
    PutIf(&p, "token", storedToken());
    Post("logout", p, target, [action, type](LumoTarget* t, const std::optional<std::string>&) {
        LumoContentInfo& c = Content();
        // Reported before the branches, as each of them removes the guid it needs.
        LumoStatisticalReport::userlogoutReport("0", c.text("guid"));
        if (type == "1") {
            // Here the action still sees the old values, because they are removed after it; for
            // type "3" the order is the other way round, and the action finds them gone.
            if (t)
                t->performAction(action, std::any());
            for (const char* key : { "userlog_name", "guid", "passport_id", "sub_guid", "tel_binded_status",
                                     "token_key", "user_name", "paymessage", "quicklog" })
                c.remove(key);
        } else if (type == "3") {
            for (const char* key : { "guid", "sub_guid", "token_key", "paymessage" })
                c.remove(key);
            if (t)
                t->performAction(action, std::any());
        } else {
            // Told first, because the callback gets the sub_guid that clear() is about to remove.
            callBackLogOut();
            c.clear();
        }
    });
}

void LumoUserHandle::callBackLogOut()
{
    const std::string sub = Content().text("sub_guid");
    LumoSDK::tellDelegate(LumoSDKDelegate::kLogOutCallBack,
                          [&sub](LumoSDKDelegate* d) { d->logOutCallBack(sub.c_str()); });
}

// True once an account has been registered on this device: requestRegist and the "reg" case of
// gameLogReferAccount write this marker.
bool LumoUserHandle::checkISShowQuick()
{
    return HasMarker("lumo_user_sign");
}

std::string LumoUserHandle::getUserName()
{
    return Content().text("user_name");
}

// Shown by default: only an "option" that is present and exactly "0" hides the button.
bool LumoUserHandle::isShowbtnOption()
{
    return !(Content().has("option") && Content().text("option") == "0");
}

void LumoUserHandle::setIsSendSMS(bool send)
{
    Content().set("isShowSendSMS", std::string(send ? "1" : "0"));
}

bool LumoUserHandle::isShowSendSMS()
{
    return Content().text("isShowSendSMS") == "1";
}

void LumoUserHandle::logSendSMSCallback(const std::string& value)
{
    LumoSDK::tellDelegate(LumoSDKDelegate::kLogSendSMSCallback,
                          [&value](LumoSDKDelegate* d) { d->logSendSMSCallback(value.c_str()); });
}

// The folder path has to end in a slash, as the name is simply appended. Without a library folder
// the result is empty, and the marker functions take that as "no marker".
std::string LumoUserHandle::markerPath(const std::string& name)
{
    std::string lib = LumoFiles::libraryPath();
    return lib.empty() ? lib : lib + name;
}

// Counts the flows started with OnQueue and nothing else: a request made through Post can be under
// way while this returns 0.
int LumoUserHandle::backgroundFlows()
{
    return s_flows.load();
}

// --- sub-accounts and game accounts ----------------------------------------------------------

std::vector<std::string> LumoUserHandle::makeSubArray(const LumoValue& list)
{
    // The order of the list is kept and no entry is skipped, because requestServSubLog finds the
    // picked account by its index in the same list.
    std::vector<std::string> names;
    for (const LumoValue& e : list.items())
        names.push_back(e["sub_user_name"].asText());
    return names;
}

// The marker switches the chooser off, so the answer is its absence: a new installation shows the
// chooser.
bool LumoUserHandle::checkISShowSubId()
{
    return !HasMarker("lumo_user_sublist");
}

void LumoUserHandle::saveSubidSign()
{
    WriteMarker("lumo_user_sublist", "lumo_user_sublist");
}

void LumoUserHandle::removeSubidSign()
{
    RemoveMarker("lumo_user_sublist");
}

void LumoUserHandle::changeSubSign()
{
    if (HasMarker("lumo_user_sublist"))
        removeSubidSign();
    else
        saveSubidSign();
}

// Fetches the sub-accounts again for a user who is already logged in, proving the session with the
// stored token instead of a password.
void LumoUserHandle::requestSubIDList(LumoTarget* target, const std::string& action)
{
    Params p;
    p["user_name"] = Lower(Content().text("user_name"));
    PutIf(&p, "token", storedToken());
    Post("GetSubUserList", p, target, [action](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, "0"));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        if (!Ok(j)) {
            // The server's own code stays: the settings flow tells a lost session by it.
            Perform(t, action, errorBackMsg(FailureText(j), CodeOf(j)));
            return;
        }
        LumoUserMsg r;
        r.code = "1";
        r.isShowSubView = true;
        // The reply goes along beside the names, because requestServSubLog takes its "data" object
        // and reads the list and the passport's token from it.
        r.otherData = j;
        r.arrayData = makeSubArray(j["data"]["sub_guid_list"]);
        Perform(t, action, r);
    });
}

// Logs in the sub-account at this index of the list; data is the reply's "data" object, not the
// whole reply. Any kind but 2 is logged in with the server in a background flow. Kind 2, a game
// account, is settled on the calling thread, from its saved password or by asking for one.
void LumoUserHandle::requestServSubLog(const LumoValue& data, size_t index, LumoTarget* target,
                                       const std::string& action)
{
    LumoContentInfo& c = Content();
    const LumoValue& list = data["sub_guid_list"];
    const LumoValue& sub = list.at(index);
    c.set("passport_id", data["passport_id"].asText());
    c.set("user_name", data["user_name"].asText());
    const std::string lowerName = Lower(data["user_name"].asText());
    const std::string subGuid = sub["sub_guid"].asText();
    const std::string referName = sub["refer_name"].asText();
    auto type = IntOf(sub["refer_type"]);
    if (!type || *type != 2) {
        const std::string token = data["token"].asText();
        // The pick is remembered only while the chooser is switched off. The marker is read once,
        // before the flow starts, so switching it meanwhile does not affect this login.
        const bool remember = !checkISShowSubId();
        Hold(target);
        // [=] copies what the flow uses, the list included: data is only the caller's reference
        // and may be gone by the time the flow runs.
        OnQueue([=] {
                           if (remember)
                               LumoHandleDataBase::updateSubTableWithPwd("", lowerName, referName, subGuid, "1");
                           LumoUserMsg s = requestSubLog(makeSDKData({ { "user_guid", subGuid }, { "token", token } }));
                           if (s.code == "1") {
                               saveMsgWithType(1, s.otherData);
                           } else {
                               s.isShowSubView = true;
                               s.arrayData = makeSubArray(list);
                           }
                           QueueDelivery(target, action, s);
                       });
        return;
    }
    // Set before the hand-over, because showStateGame uses it, with user_name, to find the saved
    // password it has to delete or replace.
    c.set("sub_guid", subGuid);
    auto rows = LumoHandleDataBase::getGamePwdByName(lowerName, subGuid);
    const bool remember = !checkISShowSubId();
    if (!rows.empty() && !rows.front()["sub_password"].empty()) {
        const std::string stored = rows.front()["sub_password"];
        callGameNameBackGame(rows.front()["sub_name"], RevealGamePassword(stored));
        // The row gets the stored text, still encrypted; the clear password goes to the game
        // alone.
        if (remember)
            LumoHandleDataBase::updateSubTableWithPwd(stored, lowerName, referName, subGuid, "0");
        return;
    }
    // A row with an empty password still remembers the pick: the next passport login can go
    // straight to the password view instead of the chooser. An existing row is updated even when
    // picks are not remembered.
    if (remember || !rows.empty())
        LumoHandleDataBase::updateSubTableWithPwd("", lowerName, referName, subGuid, "0");
    LumoUserMsg r;
    r.code = "1";
    r.gamename = referName;
    r.isShowGamePwdView = true;
    Perform(target, action, r);
}

// Hands a game account to the game, which does the login. If the delegate does not take this call
// nothing happens at all, so no waiting alert stays on screen without an answer to end it.
void LumoUserHandle::callGameNameBackGame(const std::string& name, const std::string& password)
{
    LumoSDK* sdk = LumoSDK::instance();
    LumoSDKDelegate* d = sdk->sdkdelegate();
    if (!d || !d->implements(LumoSDKDelegate::kGameLoginCallback))
        return;
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    // For a game account guid holds the account's name. It is set before the callback, since
    // showStateGame reads it and the game may answer from inside the call.
    Content().set("guid", name);
    d->gameLoginCallback(name.c_str(), password.c_str());
}

void LumoUserHandle::callBackForgetGamePwd()
{
    LumoBaseWindow::instance()->close();
    LumoSDK::tellDelegate(LumoSDKDelegate::kCallBackForgetGamePwd,
                          [](LumoSDKDelegate* d) { d->callBackForgetGamePwd(); });
}

void LumoUserHandle::setISShowForgetGamePwd(bool show)
{
    Content().set("isShowForgetGamePwd", std::string(show ? "1" : "0"));
}

bool LumoUserHandle::isShowForgetGamePwd()
{
    return Content().text("isShowForgetGamePwd") == "1";
}

// Links the game account whose name is in guid to a passport, a new one for subtype "reg" or an
// existing one for "login". On success the passport becomes the current and the last user; the
// target gets only the code.
void LumoUserHandle::gameLogReferAccount(const std::string& username, const std::string& password,
                                         const std::string& subtype, LumoTarget* target, const std::string& action)
{
    const std::string lower = Lower(username);
    Params p;
    p["user_name"] = lower;
    p["user_password"] = DESUtils::encodeToPercentEscapeStringUser(password);
    p["refer_type"] = "game_user";
    p["refer_name"] = Content().text("guid");
    p["sub_type"] = subtype;
    Post("ReferAccount", p, target, [action, lower, subtype](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, "0"));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        if (!Ok(j)) {
            auto code = IntOf(j["code"]);
            Perform(t, action, errorBackMsg(CodeText(code.value_or(0), j), "0"));
            return;
        }
        const LumoValue& d = j["data"];
        // The first entry of the returned list becomes the current sub-account, and the reports
        // below name it.
        const std::string first = d["sub_guid_list"].at(0)["sub_guid"].asText();
        LumoContentInfo& c = Content();
        if (subtype == "reg") {
            LumoStatisticalReport::registerReport("0", first);
            c.set("user_list_count", std::string("0"));
            WriteMarker("lumo_user_sign", "Lumo_user_Regist");
        } else if (subtype == "login") {
            LumoStatisticalReport::userloginReport("0", first);
        }
        c.set("user_name", lower);
        c.set("sub_guid", first);
        c.set("passport_id", d["passport_id"].asText());
        StoreUser(lower, d["token"].asText());
        LumoHandleDataBase::addFirstTable(lower, d["token"].asText());
        LumoUserMsg r;
        r.code = "1";
        Perform(t, action, r);
    });
}

// Asks whether a game account is linked to a passport; it blocks, so it runs inside a background
// flow. Codes 1 (not linked) and 29 (linked) are both answers and both return "1", so the caller
// must look at isBind4182NO as well. A linked account's passport values are stored here. Any other
// code is an error and is returned as the server sent it.
LumoUserMsg LumoUserHandle::isGameBind4182NO(const std::optional<std::string>& sdkData)
{
    std::optional<std::string> reply = PostSync("IsRefered", sdkData);
    if (!reply)
        return errorBackMsg(kNetError, "0");
    LumoValue j;
    if (!Parse(reply, &j))
        return errorBackMsg("服务器错误", "0");
    auto code = IntOf(j["code"]);
    LumoUserMsg r;
    if (code && *code == 1) {
        r.code = "1";
        r.isBind4182NO = false;
    } else if (code && *code == 29) {
        r.code = "1";
        r.isBind4182NO = true;
        const LumoValue& d = j["data"];
        LumoContentInfo& c = Content();
        c.set("user_name", d["user_name"].asText());
        c.set("sub_guid", d["sub_guid"].asText());
        c.set("passport_id", d["passport_id"].asText());
    } else {
        r.code = code ? std::to_string(*code) : std::string("0");
        r.msg = CodeText(code.value_or(0), j);
    }
    return r;
}

// Takes the result of the login that callGameNameBackGame handed to the game. Any text but "suc"
// is shown as the error, and the saved password is deleted so that it is not tried again. After
// "suc" the link check, the server login and the message request run in the background.
void LumoUserHandle::showStateGame(const std::string& state)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    auto* vc = dynamic_cast<LumoUserVC*>(window->rootViewController());
    // Taken from the controller here on the main thread, so the flow carries a plain number.
    // Without an account controller it is 0, which skips the link check.
    const int logInType = vc ? vc->logInType() : 0;
    LumoContentInfo& c = Content();
    if (state != "suc") {
        if (vc)
            vc->showGameErro(state);
        LumoHandleDataBase::deleteGamePwdWithName(c.text("user_name"), c.text("sub_guid"));
        // Only a login of type 0 without the gamepwdClick mark goes on to the password view; in
        // the other cases the error shown above is all that happens.
        if (!vc || logInType != 0 || vc->userMsg()["gamepwdClick"] == "1")
            return;
        LumoUserMsg r;
        r.gamename = c.text("guid");
        vc->backVDateCache()->pushViewFlag(13, nullptr);
        showLogGamePwdV(r);
        return;
    }
    // Hold does this for flows with a target; this flow has none, but its blocks need the main
    // queue's pass just as much.
    UIKitRunLoop::install();
    OnQueue([logInType] {
        LumoContentInfo& content = Content();
        // Other types than 0 ask first whether the account is linked to a passport. Not linked
        // ends the flow with an alert on the account view; linked goes on to the server login
        // below.
        if (logInType != 0) {
            LumoUserMsg link = isGameBind4182NO(
                makeSDKData({ { "refer_type", "game_user" }, { "refer_name", content.text("guid") } }));
            // The game has already accepted the account, so a check that fails does not hold the
            // player up: the success is passed on and the flow ends.
            if (link.code != "1") {
                dispatch_async(dispatch_get_main_queue(), [] {
                    LumoBaseWindow::instance()->close();
                    callBackGameSuccess();
                });
                return;
            }
            if (!link.isBind4182NO) {
                dispatch_async(dispatch_get_main_queue(), [] {
                    LumoBaseWindow* w = LumoBaseWindow::instance();
                    w->hideCustomAlertView();
                    if (auto* root = dynamic_cast<LumoUserVC*>(w->rootViewController()))
                        root->showGameAlertV();
                });
                return;
            }
        }
        LumoUserMsg s = requestSubLog(
            makeSDKData({ { "user_guid", content.text("sub_guid") }, { "token", std::string() } }));
        // A refused login is not shown to the user; token_key then keeps the value it had.
        if (s.code == "1")
            content.set("token_key", s.otherData["data"]["token_key"].asText());
        std::optional<LumoUserMsg> m = LumoMessageHandle::requestMessageWithArea("7");
        if (m)
            m->isGameNO = true;
        // One of two things follows: a message with code "1" is shown, or the window closes and
        // the game is told at once. In the first case this flow does not call callBackGameSuccess
        // itself.
        if (m && m->code == "1") {
            LumoUserMsg shown = *m;
            dispatch_async(dispatch_get_main_queue(), [shown] {
                if (auto* root = dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController()))
                    root->showMsgViewWithMsg(shown);
            });
        } else {
            dispatch_async(dispatch_get_main_queue(), [] {
                LumoBaseWindow::instance()->close();
                callBackGameSuccess();
            });
        }
        const LumoValue& d = s.otherData["data"];
        // Tested for both fields, so a refused login, which has no such data, does not replace the
        // last user with empty texts.
        if (d.has("user_name") && d.has("token")) {
            StoreUser(d["user_name"].asText(), d["token"].asText());
            LumoHandleDataBase::addFirstTable(d["user_name"].asText(), d["token"].asText());
        }
        // The typed password waits in the content values until the game has accepted it, so one
        // that the game refused is not saved by this flow.
        if (content.has("gamepwd"))
            saveGamePwd(content.text("gamepwd"));
    });
}

// Saves the encrypted password for the current user, game account and sub-account in two places.
// The clear text is removed from the content values at the end whether or not it could be saved,
// so the call works once per typed password.
void LumoUserHandle::saveGamePwd(const std::string& password)
{
    LumoContentInfo& c = Content();
    // Under the per-device key only: without one nothing is saved (never the clear text).
    const std::string stored = DESUtils::protectSecret(password);
    if (!stored.empty()) {
        LumoHandleDataBase::updateSubTableWithPwd(stored, c.text("user_name"), c.text("guid"), c.text("sub_guid"), "0");
        LumoHandleDataBase::updateGamePwdWithPwd(stored, c.text("user_name"), c.text("guid"), c.text("sub_guid"));
    }
    c.remove("gamepwd");
}

// --- registration, phones and passwords ---------------------------------------------------------

void LumoUserHandle::requestRegist(LumoTarget* target, const std::string& action, const std::string& name,
                                   const std::string& password, const std::string& isUpgrade,
                                   const std::string& invitecode)
{
    const std::string lower = Lower(name);
    Params p{ { "user_name", lower },
              { "user_password", DESUtils::encodeToPercentEscapeStringUser(password) },
              { "is_upgrade", isUpgrade },
              { "invite_code", invitecode } };
    // The server takes the trial by its own token, never by the device id.
    const bool upgrade = isUpgrade == "1";
    if (upgrade)
        PutIf(&p, "token", TrialToken());
    Post("register", p, target, [action, lower, upgrade](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, "0"));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        if (!Ok(j)) {
            // A failed registration has no guid to report, so the name stands in for it.
            LumoStatisticalReport::registerReport("1", lower);
            auto code = IntOf(j["code"]);
            Perform(t, action, errorBackMsg(CodeText(code.value_or(0), j), "0"));
            return;
        }
        const LumoValue& d = j["data"];
        LumoContentInfo& c = Content();
        c.set("user_list_count", std::string("0"));
        LumoStatisticalReport::registerReport("0", d["guid"].asText());
        // Registering is a login as well: these are the values a sub-account login leaves behind,
        // with the typed name in place of the reply's, so callBackGame can follow directly.
        c.set("user_name", lower);
        c.set("token_key", d["token_key"].asText());
        c.set("guid", d["guid"].asText());
        c.set("sub_guid", d["guid"].asText());
        c.set("passport_id", d["passport_id"].asText());
        WriteMarker("lumo_user_sign", "Lumo_user_Regist");
        // The trial has become this account, so its token is dropped and a later quick login
        // starts a new trial. A failed upgrade returned earlier and keeps it.
        if (upgrade)
            RemoveMarker(kTrialFile);
        // Two tokens are in play: token_key is the one handed to the game, while "token" proves
        // the user in later requests and is the one stored in the database.
        StoreUser(lower, d["token"].asText());
        LumoHandleDataBase::addFirstTable(lower, d["token"].asText());
        LumoUserMsg r;
        r.code = "1";
        Perform(t, action, r);
    });
}

// The answer arrives through genericResult: code "1" only says that the question was answered, and
// isShowRegistAlert, set from the reply's "exist", says what the answer is.
void LumoUserHandle::requestCheckUserName(LumoTarget* target, const std::string& action, const std::string& username)
{
    requestUserWithData({ { "user_name", username } }, target, action, actionUrl("getusernameexist"));
}

void LumoUserHandle::requestCheckVistorExist(LumoTarget* target, const std::string& action)
{
    requestUserWithData({}, target, action, actionUrl("CheckVistorExist"));
}

void LumoUserHandle::requestSendCode(LumoTarget* target, const std::string& action, const std::string& phone,
                                     const std::string& act)
{
    Params p;
    // Act "2" is the forgotten password, as in requestFindPassword. Nobody is logged in then, so
    // the phone number alone names the user; the other acts add the session's name and token.
    if (act == "2") {
        p = { { "phone_num", phone }, { "act", act } };
    } else {
        p["user_name"] = Content().text("user_name");
        PutIf(&p, "token", storedToken());
        p[act == "4" ? "phone_end" : "phone_num"] = phone;
        p["act"] = act;
    }
    requestUserWithData(p, target, action, actionUrl("SendPhoneVerifyCode"));
}

// Types 1 and 3 read only the success and the message of the reply, while type 2 goes through
// genericResult and can also bring back the phone number. For any other type nothing is sent and
// the action does not run.
void LumoUserHandle::requestBind(LumoTarget* target, const std::string& action, const std::string& phone,
                                 const std::string& verifyCode, int type)
{
    if (type != 1 && type != 2 && type != 3)
        return;
    Params p;
    p["user_name"] = Content().text("user_name");
    PutIf(&p, "token", storedToken());
    p["phone_num"] = phone;
    p["act"] = "1";
    p["verify_code"] = verifyCode;
    if (type == 2) {
        requestUserWithData(p, target, action, actionUrl("bindtelephone"));
        return;
    }
    Post("bindtelephone", p, target, [action](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, std::string()));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        LumoUserMsg r;
        r.code = Ok(j) ? "1" : "0";
        if (!Ok(j))
            r.msg = FailureText(j);
        Perform(t, action, r);
    });
}

void LumoUserHandle::requestFindUserName(LumoTarget* target, const std::string& action, const std::string& phone)
{
    requestUserWithData({ { "phone_num", phone }, { "act", "3" } }, target, action, actionUrl("getbackusername"));
}

// Checks the code sent for a forgotten password and changes nothing yet. requestResetPwd follows
// with the same phone number and act "2".
void LumoUserHandle::requestFindPassword(LumoTarget* target, const std::string& action, const std::string& phone,
                                         const std::string& verifyCode)
{
    requestUserWithData({ { "phone_num", phone }, { "act", "2" }, { "verify_code", verifyCode } }, target, action,
                        actionUrl("verifyphoneverifycode"));
}

// No password is involved despite the name: it checks a phone code for the logged-in user. The
// number goes under both keys, since requestSendCode uses phone_end for act "4" and phone_num for
// the others.
void LumoUserHandle::requestcheckPassword(LumoTarget* target, const std::string& action, const std::string& phone,
                                          const std::string& verifyCode, const std::string& act)
{
    Params p{ { "user_name", Content().text("user_name") },
              { "phone_end", phone },
              { "phone_num", phone },
              { "act", act },
              { "verify_code", verifyCode } };
    PutIf(&p, "token", storedToken());
    requestUserWithData(p, target, action, actionUrl("verifyphoneverifycode"));
}

void LumoUserHandle::requestResetPwd(LumoTarget* target, const std::string& action, const std::string& phone,
                                     const std::string& newPwd)
{
    requestUserWithData({ { "phone_num", phone },
                          { "act", "2" },
                          { "new_password", DESUtils::encodeToPercentEscapeStringUser(newPwd) } },
                        target, action, actionUrl("getbackuserpassword"));
}

void LumoUserHandle::requestChangePwd(LumoTarget* target, const std::string& action, const std::string& password,
                                      const std::string& newPassword)
{
    Params p;
    p["user_name"] = Content().text("user_name");
    PutIf(&p, "token", storedToken());
    p["user_password"] = DESUtils::encodeToPercentEscapeStringUser(password);
    // As typed: the user server takes the new password unescaped (the views refuse "&", "=", "%", "+").
    p["new_password"] = newPassword;
    Post("ModifyUserPassword", p, target, [action](LumoTarget* t, const std::optional<std::string>& reply) {
        if (!reply) {
            Perform(t, action, errorBackMsg(kNetError, "0"));
            return;
        }
        LumoValue j;
        Parse(reply, &j);
        if (Ok(j)) {
            LumoUserMsg r;
            r.code = "1";
            Perform(t, action, r);
            return;
        }
        // The code only picks the text; the target sees "0" whatever number the server sent.
        auto code = IntOf(j["code"]);
        Perform(t, action, errorBackMsg(CodeText(code.value_or(0), j), "0"));
    });
}

// The status is compared as a number, so "1" and "01" give "1", while "2", an empty text or no
// value at all give "0".
std::string LumoUserHandle::getbindPhoeText()
{
    LumoContentInfo& c = Content();
    if (!c.has("tel_binded_status"))
        return "0";
    return std::strtol(c.text("tel_binded_status").c_str(), nullptr, 10) == 1 ? "1" : "0";
}

// Changes the local value that getbindPhoeText reads and nothing on the server; the binding itself
// is made by requestBind.
void LumoUserHandle::changeTelbindedStatus(const std::string& status)
{
    Content().remove("tel_binded_status");
    Content().set("tel_binded_status", status);
}
