// The account logic's tests: the headless kit with the SDK's folders, the settings pointing every
// server at one loopback HTTP peer, the peer's requests decrypted with OpenSSL's EVP (not the SDK's
// own cipher), a delegate that records what the game hears, and a target that records deliveries.
#pragma once

#include "../LumoKitFixture.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "HttpPeer.h"
#include "UIKitDispatch.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoContainerV.h"
#include "LumoGamePwdViews.h"
#include "LumoHandleDataBase.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoMsgUserV.h"
#include "LumoSetUpUserV.h"
#include "LumoTarget.h"
#include "LumoUserHandle.h"
#include "LumoUserVC.h"

namespace lumotest {

// DES-CBC decryption of a Base64 text under the test key and IV.
inline std::string EvpDecrypt(const std::string& base64)
{
    static OSSL_LIB_CTX* ctx = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(c, "legacy");
        OSSL_PROVIDER_load(c, "default");
        return c;
    }();
    std::string raw(base64.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&raw[0]),
                            reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (n < 0)
        return "<not base64>";
    for (size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i)
        --n;
    raw.resize(static_cast<size_t>(n));
    unsigned char iv[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EVP_CIPHER* des = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    std::string out(raw.size() + 16, '\0');
    int a = 0, b = 0;
    bool ok = des && EVP_DecryptInit_ex(c, des, nullptr, reinterpret_cast<const unsigned char*>(kDataKey), iv) &&
              EVP_DecryptUpdate(c, reinterpret_cast<unsigned char*>(&out[0]), &a,
                                reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size())) &&
              EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char*>(&out[0]) + a, &b);
    EVP_CIPHER_CTX_free(c);
    EVP_CIPHER_free(des);
    if (!ok)
        return "<does not decrypt>";
    out.resize(static_cast<size_t>(a + b));
    return out;
}

// The pairs of a plain text, in order.
inline std::vector<std::pair<std::string, std::string>> Pairs(const std::string& plain)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    while (at <= plain.size() && !plain.empty()) {
        size_t amp = plain.find('&', at);
        std::string part = plain.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        size_t eq = part.find('=');
        out.push_back({ part.substr(0, eq), eq == std::string::npos ? std::string() : part.substr(eq + 1) });
        if (amp == std::string::npos)
            break;
        at = amp + 1;
    }
    return out;
}

inline std::map<std::string, std::string> Fields(const std::string& plain)
{
    std::map<std::string, std::string> out;
    for (auto& p : Pairs(plain))
        out[p.first] = p.second;
    return out;
}

// The account screen the SDK's window shows as the key window: "closed" (hidden), "not key",
// "no account view" (a plain root), "message" (the message view in the container's place), the
// container's content ("login", "sub-accounts", "game password", "account settings", "other") or
// "empty".
inline std::string ShownAccountView()
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    if (window->isHidden())
        return "closed";
    if (ember::UIApplication::sharedApplication()->keyWindow() != window)
        return "not key";
    auto* vc = dynamic_cast<LumoUserVC*>(window->rootViewController());
    if (!vc)
        return "no account view";
    if (vc->msgView() && vc->msgView()->superview() == vc->view())
        return "message";
    ember::UIView* content = vc->vContainer() && vc->vContainer()->superview() == vc->view() ? vc->currentContent()
                                                                                            : nullptr;
    if (!content)
        return "empty";
    if (dynamic_cast<LumoLoginV*>(content))
        return "login";
    if (dynamic_cast<LumoLoginSubIDV*>(content))
        return "sub-accounts";
    if (dynamic_cast<LumoLogGamePwdV*>(content))
        return "game password";
    if (dynamic_cast<LumoSetUpUserV*>(content))
        return "account settings";
    return "other";
}

// The user-server actions of the peer's requests so far, in order ("logout", "fastlogin" ...).
inline std::vector<std::string> UserActions(const HttpPeer& peer)
{
    std::vector<std::string> out;
    const std::string prefix = "/user/index.php?r=user/";
    for (auto& r : peer.requests())
        if (r.path.compare(0, prefix.size(), prefix) == 0)
            out.push_back(r.path.substr(prefix.size()));
    return out;
}

inline size_t CountOf(const std::vector<std::string>& list, const std::string& item)
{
    return static_cast<size_t>(std::count(list.begin(), list.end(), item));
}

class RecordingDelegate : public LumoSDKDelegate
{
public:
    bool implements(Callback c) const override { return c != kGameLoginCallback || gameLogins; }
    void loginCallBack(const char* token) override { heard.push_back(std::string("login:") + token); }
    void quickLogCallBack(const char* token) override { heard.push_back(std::string("quick:") + token); }
    void logOutCallBack(const char* sub) override { heard.push_back(std::string("logout:") + sub); }
    void gameLoginCallback(const char* name, const char* password) override
    {
        heard.push_back(std::string("game:") + name + "/" + password);
    }
    void gameLoginSuc() override { heard.push_back("gameLoginSuc"); }
    bool gameLogins = true;
    std::vector<std::string> heard;
};

class Recorder : public LumoTarget
{
public:
    static Recorder* make()
    {
        auto* r = new Recorder();
        r->autorelease();
        r->retain();
        return r;
    }
    Recorder()
    {
        answerAction("done:", [this](const std::any& a) {
            if (const auto* m = std::any_cast<LumoUserMsg>(&a))
                got.push_back(*m);
            if (inDelivery)
                inDelivery();
        });
        answerAction("back", [this](const std::any&) {
            ++backs;
            if (inDelivery)
                inDelivery();
        });
    }
    std::vector<LumoUserMsg> got;
    int backs = 0;
    std::function<void()> inDelivery;
};

struct LumoUserTest : LumoKitTest
{
    static std::atomic<long>& SharedSeconds()
    {
        static std::atomic<long> seconds{ 1700000000 };
        return seconds;
    }
    static void SharedClock(ember::emTimeval* tp)
    {
        tp->tv_sec = SharedSeconds().load();
        tp->tv_usec = 0;
    }
    void SetUp() override
    {
        LumoKitTest::SetUp();
        ASSERT_TRUE(peer.isListening());
        std::string base = peer.url("/");
        std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << SettingsText({ { "UserServer", peer.url("/user/") },
                                              { "SDKServer", base },
                                              { "MessageServer", base },
                                              { "PassportReportServer", peer.url("/passport/") },
                                              { "StatisticsServer", peer.url("/statistics/") },
                                              { "MACInterface", "lo" } });
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
        // The account logic's queue reads the clock too: a source both threads may read.
        ember::EMClock::setTimeSource(SharedClock);
        LumoHandleDataBase::initDataBase();
        // The main queue's pass (the game installs it with its first frame's views).
        ember::UIKitRunLoop::install();
        LumoSDK::instance()->setSdkdelegate(&game);
        recorder = Recorder::make();
    }
    void TearDown() override
    {
        // The queue's flows end (their last writes) before the folders and the engine go.
        EXPECT_TRUE(until([] { return LumoUserHandle::backgroundFlows() == 0; }));
        ember::EMClock::setTimeSource(nullptr);
        recorder->release();
        LumoBaseWindow::purge();
        LumoKitTest::TearDown();
    }

    static std::string Reply(const std::string& json) { return json; }
    void answer(const std::vector<std::string>& bodies, const std::string& path = "/user/index.php")
    {
        std::vector<HttpPeer::Answer> list;
        for (auto& b : bodies) {
            HttpPeer::Answer a;
            a.body = b;
            list.push_back(a);
        }
        peer.answers(path, list);
    }
    // The user-server requests so far: (action, decrypted plain text).
    std::vector<std::pair<std::string, std::string>> userRequests() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& r : peer.requests()) {
            const std::string prefix = "/user/index.php?r=user/";
            if (r.path.compare(0, prefix.size(), prefix) == 0)
                out.push_back({ r.path.substr(prefix.size()), EvpDecrypt(r.body) });
        }
        return out;
    }
    // Steps frames until the condition holds or 5 s of wall time pass (the peer and the queue are real).
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500; ++i) {
            frames();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    LumoUserVC* root() const { return dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController()); }

    HttpPeer peer;
    RecordingDelegate game;
    Recorder* recorder = nullptr;
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
};

} // namespace lumotest
