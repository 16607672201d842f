/*
 * Records the game's SDK calls in order and plays the logout answer itself. userLogOut schedules
 * this object for updates, and update then unschedules it and calls the delegate that is set at
 * that moment. m_logOutPending links the two and tells the destructor whether an update is still
 * scheduled.
 */
#include "LumoSDK.h"

#include "EMDirector.h"
#include "EMScheduler.h"

namespace {

LumoSDK* s_instance = nullptr;

std::string Text(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    return text ? text : "";
}

} // namespace

LumoSDK* LumoSDK::instance()
{
    if (!s_instance) {
        s_instance = new LumoSDK();
    }
    return s_instance;
}

void LumoSDK::purge()
{
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

LumoSDK::~LumoSDK()
{
    if (m_logOutPending) {
        ember::EMDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    }
}

void LumoSDK::changeLogOption(int option)
{
    m_logOption = option;
    m_calls.push_back("changeLogOption:" + std::to_string(option));
}

void LumoSDK::setSdkdelegate(LumoSDKDelegate* delegate)
{
    m_delegate = delegate;
    m_calls.push_back("setSdkdelegate:");
}

void LumoSDK::showUserView()
{
    m_calls.push_back("showUserView");
}

void LumoSDK::setUpUser()
{
    m_calls.push_back("setUpUser");
}

void LumoSDK::userLogOut()
{
    m_calls.push_back("userLogOut");
    // A second logout before the answer is recorded but not scheduled again, so the delegate gets
    // one answer for both.
    if (!m_logOutPending) {
        m_logOutPending = true;
        // The next frame's update answers, as the SDK's own logout does after its request.
        ember::EMDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    }
}

void LumoSDK::update(float)
{
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    // Cleared before the delegate runs: a userLogOut made inside the callback can then schedule
    // its own answer.
    m_logOutPending = false;
    if (m_delegate) {
        m_delegate->logOutCallBack("");
    }
}

void LumoSDK::showPayWith(const char* orderId, const char* fee, const char* game, const char* gameServer,
                          const char* subject, const char* md5Key, const char* userId, const char* appScheme)
{
    m_calls.push_back("showPayWith");
    // The order must follow PayRequest's fields; they are all strings, so a swap would still
    // compile.
    m_payRequests.push_back({ Text(orderId), Text(fee), Text(game), Text(gameServer), Text(subject), Text(md5Key),
                              Text(userId), Text(appScheme) });
}
