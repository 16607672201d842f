/*
 * Notes each payment call in two process-wide lists and carries out no payment.
 */
#include "LumoStandInHandles.h"

#include "EMDirector.h"
#include "EMScheduler.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoPaymentRecords.h"
#include "LumoSDK.h"
#include "LumoTarget.h"

std::vector<LumoPaymentHandle::PayRequest>& LumoPaymentHandle::payRequests()
{
    // Built on first use and returned by reference, so callers can also empty it.
    static std::vector<PayRequest> requests;
    return requests;
}

std::vector<std::string>& LumoPaymentHandle::calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void LumoPaymentHandle::showPaymentWith(LumoPaymentApplyInfoEnt* order)
{
    // A null order counts as a call but adds no PayRequest, so the lists can differ in length.
    calls().push_back("showPaymentWith");
    if (order)
        payRequests().push_back({ order->dealseq(), order->fee(), order->game(), order->gamesvr(), order->subject(),
                                  order->md5Key(), order->userId(), order->urlScheme() });
}

void LumoPaymentHandle::checkDealseq(const std::string& dealseq, const std::string&, const std::string&)
{
    calls().push_back("checkDealseq:" + dealseq);
}
