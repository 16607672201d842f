// The update check and the payment logic as the entry reaches them, until their own code lands: each
// records its calls in order. The account logic is LumoUserHandle's own. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoUserHandle.h"
#include "LumoUserMsg.h"

class LumoPaymentApplyInfoEnt;
class LumoTarget;

class LumoUpdateHandle
{
public:
    static void requestCheckUpdate(LumoTarget* target, const std::string& action);
    // A stand-alone check that ends without updating: the delegate hears cancelUpdateCallBack.
    static void cancelUpdate();
    static std::vector<std::string>& calls();
};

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
