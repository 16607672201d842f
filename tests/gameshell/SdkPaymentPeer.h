// The channel SDK's payment server played by a loopback HTTP peer: a settings file that sends the
// SDK's payment requests to it, and the orders its pay-init requests carried, decrypted and their
// sign checked with the order key as the payment server checks them.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChannelSettings.h"
#include "DESUtils.h"
#include "HttpPeer.h"
#include "LumoPaymentHandle.h"
#include "LumoRequestHandler.h"
#include "LumoSettings.h"

namespace shelltest {

class SdkPaymentPeer
{
public:
    using Params = std::map<std::string, std::string>;

    // The SDK's requests end before the peer does.
    ~SdkPaymentPeer() { LumoRequestHandler::shutdown(); }

    // Writes the SDK's settings (0600) under the config folder of the test's home `dir`.
    void Install(const std::string& dir) { WriteChannelSettings(dir, http.url("/pay/")); }

    // Each pay-init request's parameters in arrival order; one whose sign does not check with
    // `orderKey` or whose body does not decrypt is an empty set.
    std::vector<Params> Orders(const std::string& orderKey) const
    {
        std::vector<Params> orders;
        for (const HttpPeer::Request& r : http.requests()) {
            if (r.path.rfind("/pay/lumopay/sdkps?", 0) != 0)
                continue;
            orders.push_back(Decrypted(r, orderKey));
        }
        return orders;
    }

    HttpPeer http;

private:
    static Params Decrypted(const HttpPeer::Request& r, const std::string& orderKey)
    {
        const size_t at = r.path.find("sign=");
        if (at == std::string::npos)
            return {};
        const std::string sign = r.path.substr(at + 5, r.path.find('&', at) - at - 5);
        const auto plain = DESUtils::decryptUseDES(r.body, LumoPaymentHandle::bodyKey(sign));
        if (!plain)
            return {};
        Params all;
        size_t from = 0;
        while (from <= plain->size()) {
            const size_t end = std::min(plain->find('&', from), plain->size());
            const std::string pair = plain->substr(from, end - from);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos)
                all[pair.substr(0, eq)] = pair.substr(eq + 1);
            from = end + 1;
        }
        Params signedSet = all;
        for (const char* key : { "chid", "devid", "appid" })
            signedSet.erase(key);
        if (LumoPaymentHandle::sign(DESUtils::getMD5Str(signedSet), orderKey) != sign)
            return {};
        return all;
    }
};

} // namespace shelltest
