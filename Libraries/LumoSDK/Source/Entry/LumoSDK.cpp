/*
 * Forwards the game's calls to one lazily created LumoSDKHandle, turning C strings into
 * std::string on the way. instance() builds the single object and runs its start-up work, and
 * purge() tears it down. Events travel the other way through tellDelegate(), which reaches the
 * delegate set by the game. The instance pointer has no lock, so creation, use and purge must not
 * overlap across threads.
 */
#include "LumoSDK.h"

#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoCountTXZlog.h"
#include "LumoDeviceHandle.h"
#include "LumoSDKHandle.h"
#include "LumoStatisticalReport.h"
#include "NSNotificationCenter.h"

USING_NS_EM;

namespace {

LumoSDK* s_instance = nullptr;

// Building a std::string from a null pointer is undefined, so null arguments become empty text
// here.
std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

LumoSDK* LumoSDK::instance()
{
    if (!s_instance) {
        // The pointer is set before start() runs, so code reached from there that asks for the
        // instance gets this object instead of building a second one.
        s_instance = new LumoSDK();
        s_instance->start();
    }
    return s_instance;
}

void LumoSDK::purge()
{
    if (s_instance) {
        // Gives up the reference from new. A later instance() call builds a new object and runs
        // start() again, with no delegate or handle carried over.
        s_instance->release();
        s_instance = nullptr;
    }
    LumoBaseWindow::purge();
}

void LumoSDK::start()
{
    LumoCountTXZlog::countTXZLog();
    LumoCountTXZlog::reportTimespanOfRunning();
    NSNotificationCenter* centre = NSNotificationCenter::defaultCenter();
    centre->addObserver(this, nsnotification_selector(LumoSDK::willEnterForeground),
                        UIApplicationWillEnterForegroundNotification, nullptr);
    centre->addObserver(this, nsnotification_selector(LumoSDK::didEnterBackground),
                        UIApplicationDidEnterBackgroundNotification, nullptr);
    LumoStatisticalReport::initReport("0");
    LumoCountTXZlog::deleteIPA();
}

LumoSDK::~LumoSDK()
{
    // Matches the two registrations in start(), so that no notification reaches a destroyed
    // object.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    if (m_handle)
        m_handle->release();
}

void LumoSDK::tellDelegate(LumoSDKDelegate::Callback callback, const std::function<void(LumoSDKDelegate*)>& call)
{
    // Reads the pointer directly instead of calling instance(), so an event arriving after purge()
    // is dropped rather than starting the SDK again.
    LumoSDKDelegate* delegate = s_instance ? s_instance->m_delegate : nullptr;
    if (delegate && delegate->implements(callback))
        call(delegate);
}

LumoSDKHandle* LumoSDK::handle()
{
    if (!m_handle) {
        m_handle = LumoSDKHandle::create();
        // This reference is held until the destructor releases it.
        m_handle->retain();
    }
    return m_handle;
}

void LumoSDK::setSdkdelegate(LumoSDKDelegate* delegate)
{
    // Stored without a retain: the delegate must outlive its use here or be replaced with null
    // first.
    m_delegate = delegate;
}

void LumoSDK::changeLogOption(int option)
{
    handle()->changeLogOption(option);
}

void LumoSDK::showUserView()
{
    handle()->showUserView();
}

void LumoSDK::setUpUser()
{
    handle()->setUpuser();
}

void LumoSDK::logWithLastUser()
{
    handle()->logWithLastUser();
}

void LumoSDK::userBackToLog()
{
    handle()->userBackToLog();
}

void LumoSDK::userLogOut()
{
    handle()->userLogOut();
}

void LumoSDK::checkUpdate()
{
    handle()->checkUpdate();
}

void LumoSDK::showUpdate()
{
    handle()->checkUpdate();
}

void LumoSDK::showStateGame(const char* state)
{
    handle()->showStateGame(Text(state));
}

void LumoSDK::setISShowForgetGamePwd(bool show)
{
    handle()->setISShowForgetGamePwd(show);
}

void LumoSDK::setISSendSMS(bool send)
{
    handle()->isSendSMS(send);
}

void LumoSDK::gameLoginWithArray(const std::vector<std::pair<std::string, std::string>>& accounts)
{
    handle()->gameLoginWithName(accounts);
}

void LumoSDK::showPayWith(const char* orderId, const char* fee, const char* game, const char* gameServer,
                          const char* subject, const char* md5Key, const char* userId, const char* appScheme)
{
    // The handle takes the scheme before the user id.
    handle()->showPayWith(Text(orderId), Text(fee), Text(game), Text(gameServer), Text(subject), Text(md5Key),
                          Text(appScheme), Text(userId));
}

void LumoSDK::checkDealseq(const char* dealseq, const char* game, const char* md5Key)
{
    handle()->checkDealseq(Text(dealseq), Text(game), Text(md5Key));
}

bool LumoSDK::alipayCheckURL(const char* url)
{
    if (!url)
        return false;
    std::string text = url;
    size_t scheme = text.find("://");
    if (scheme == std::string::npos)
        return false;
    std::string authority = text.substr(scheme + 3);
    // The authority is cut off before the search for '@', so one in the path or query has no
    // effect. For example, user@safepay:80 becomes safepay:80 and then safepay, which matches. The
    // comparison is exact and case-sensitive.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    return authority.substr(0, authority.find(':')) == "safepay";
}

void LumoSDK::setOnlySupportIPhone(bool only)
{
    LumoDeviceHandle::setOnlySupportIPhone(only);
}

void LumoSDK::willEnterForeground(NSNotification*)
{
    LumoCountTXZlog::reportTimespanOfRunning();
}

void LumoSDK::didEnterBackground(NSNotification*)
{
    // Runs on the way to the background; the time span is reported on return to the foreground and
    // at start-up.
    LumoCountTXZlog::recordBackTime();
}
