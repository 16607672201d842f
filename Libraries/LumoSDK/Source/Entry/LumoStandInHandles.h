// The payment logic as the entry reaches it, until its own code lands: it records its calls in
// order. The account logic and the update check are their own. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoUpdateHandle.h"
#include "LumoUserHandle.h"
#include "LumoUserMsg.h"

class LumoPaymentApplyInfoEnt;
class LumoTarget;

class LumoPaymentHandle
{
public:
    struct PayRequest
    {
        std::string orderId;
        std::string fee;
        std::string game;
        std::string gameServer;
        std::string subject;
        std::string md5Key;
        std::string userId;
        std::string appScheme;
    };

    static void showPaymentWith(LumoPaymentApplyInfoEnt* order);
    static void checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key);
    static std::vector<PayRequest>& payRequests();
    static std::vector<std::string>& calls();
};
