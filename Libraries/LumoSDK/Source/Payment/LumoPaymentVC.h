// The payment window's controller: the main view with the player's choice of pay mode and card,
// the make deals, and the pages after them (SMS, web, success, failures, wallet result) in its
// payment container. It lives as the SDK window's root until the window closes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "LumoPayStandIns.h"
#include "LumoPaymentHandle.h"
#include "LumoTarget.h"
#include "UIButton.h"
#include "UIWebView.h"
#include "UIWindow.h"

// Forward declarations are enough because this header only stores and passes pointers to these
// types.
class LumoCardPaymentEnt;
class LumoPayContainerV;
class LumoPaymentMainV;
class LumoPaymentServerInfoEnt;
class LumoSMSPaymentEnt;

namespace ember {
class UIGestureRecognizer;
class UITapGestureRecognizer;
} // namespace ember

// The two delegate bases let the card plugin and a web view report straight to this object through
// the overrides further down, so it has to stay alive for as long as either may still call it.
class LumoPaymentVC : public ember::UIViewController, public LumoCardPlugin::Delegate, public ember::UIWebViewDelegate
{
public:
    // The constructor is private, so code outside the class can get an instance only through this
    // call.
    static LumoPaymentVC* create();
    ~LumoPaymentVC() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Hands out the stored pointer without a retain; the field starts as null, so check it before
    // use.
    LumoPaymentServerInfoEnt* paymentBaseInfo() const { return m_paymentBaseInfo; }
    void setPaymentBaseInfo(LumoPaymentServerInfoEnt* info);

    void showMainView();
    // One {"code", "tag"} per offered code, "tag" its place in the server's list.
    static std::vector<std::pair<std::string, int>> availableTypeInfo(const std::vector<std::string>& codes);
    void payModeButtonClicked(ember::UIControl* sender, ember::UIEvent* event);
    void amountButtonClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnSubmitClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnMsgClicked(ember::UIGestureRecognizer* recognizer);
    void btnCloseClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnGoBackClicked(ember::UIControl* sender, ember::UIEvent* event);

    // Card and other replies enter separately, as their failure pages do. The reply comes by
    // reference, so copy out whatever must outlast the call.
    void receiveUnCardPaymentResultWithData(const LumoPayReply& reply);
    void receiveCardPaymentResultWithData(const LumoPayReply& reply);

    void showSMSPaymentView();
    void smsSend(ember::UIControl* sender, ember::UIEvent* event);
    void messageComposeViewControllerDidFinishWithResult(int result);
    void showSMSResultView();
    void showPaymentWapViewWithUrl(const std::string& url);
    void showMsgWapViewWithUrl(const std::string& url);
    void showPaymentSuccessView();
    void showCardPaymentFailedView(const std::string& code);
    void showUnCardPaymentFailedView(const std::string& code);
    void showSMSServerBackFailedView(const std::string& code);
    void showNetErrorFailed();
    void showPageNotFoundFailedView();
    void showAlipaysafeResultView();
    void alipaysafeSuccess(ember::UIControl* sender, ember::UIEvent* event);
    void alipaysafeFailed(ember::UIControl* sender, ember::UIEvent* event);

    void UPPayPluginResult(const std::string& result) override;
    void webViewDidStartLoad(ember::UIWebView* view) override;
    void webViewDidFinishLoad(ember::UIWebView* view) override;
    void webViewDidFailLoadWithError(ember::UIWebView* view, const std::string& error) override;

    LumoPayContainerV* container() const { return m_container; }
    LumoPaymentMainV* mainView() const { return m_mainView; }
    LumoCardPaymentEnt* cardPayment() const { return m_cardPayment; }
    LumoSMSPaymentEnt* smsPayment() const { return m_smsPayment; }
    float payScale() const { return m_payScale; }

private:
    LumoPaymentVC();
    // A separate target object that leads back to the controller through a plain pointer. That
    // pointer does not keep the controller alive, so m_vc must not be followed once the controller
    // is gone.
    class Replies : public LumoTarget
    {
    public:
        explicit Replies(LumoPaymentVC* vc);
        LumoPaymentVC* m_vc = nullptr;
    };
    void setPage(ember::UIView* page, bool back);
    void alert(const std::string& title, const std::string& message);
    void failurePage(const std::string& headline, const std::string& remark, bool back);
    LumoPaymentVC::Replies* replies();

    LumoPaymentMainV* m_mainView = nullptr;
    // Record factories such as LumoSMSPaymentEnt::create() return autoreleased objects, so a
    // record kept in these fields needs a retain to outlast the pool.
    LumoSMSPaymentEnt* m_smsPayment = nullptr;
    LumoCardPaymentEnt* m_cardPayment = nullptr;
    LumoPayContainerV* m_container = nullptr;
    ember::UITapGestureRecognizer* m_tap = nullptr;
    // Starts at 1, while m_payscal in LumoSMSPaymentEnt stays 0 until setPayscal is called.
    // LumoPaymentTypeEnt carries its payScale as text, which must be converted to fit here.
    float m_payScale = 1.0f;
    LumoPaymentServerInfoEnt* m_paymentBaseInfo = nullptr;
    Replies* m_replies = nullptr;
    ember::UIViewController* m_composer = nullptr;
};
