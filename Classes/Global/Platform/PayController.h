// The web payment page of a channel that keeps the base payment: a full-screen page pushed on the
// navigation controller, the address in a web view under a 42-point bar titled "充值" whose "返回"
// button pops the page. Main thread only.
#pragma once

#include <string>

#include "GameViewController.h"

class WebViewEx;

class PayController : public GameViewController
{
public:
    // The bar's height in points.
    static constexpr float kBarHeight = 42.0f;

    // Autoreleased; null for no address.
    static PayController* create(const char* url);
    ~PayController() override;

    bool initWithUrl(const char* url);
    void loadView() override;
    void viewDidDisappear(bool animated) override;
    void cancelAction();

    const std::string& GetUrl() const { return m_strUrl; }
    WebViewEx* GetWebView() const { return m_pWebView; }
    // The bar's back button (the root's points), for touches.
    ember::UIView* GetBackButton() const { return m_backButton; }

private:
    std::string m_strUrl;
    WebViewEx* m_pWebView = nullptr;
    ember::UIView* m_backButton = nullptr; // held by the bar, which the view holds
};
