/*
 * Builds a payment page from an address: a web view below a bar with a title and a back button.
 * The address must be set before loadView runs, which happens when a push first asks for the view.
 * A touch released on the button goes through cancelAction to the navigation controller, which
 * pops the page. Beyond its base view the page retains only the web view.
 */
#include "PayController.h"

#include <algorithm>

#include "EMTexture2D.h"
#include "GameNavigationController.h"
#include "UIWebView.h"
#include "WebViewEx.h"

using ember::EMBounds;
using ember::UIView;

namespace {

const char* const kTitle = "充值";
const char* const kBackTitle = "返回";
constexpr int kTitlePixels = 18;

// A line of text in the system font, centred in its view.
class BarText : public UIView
{
public:
    explicit BarText(const char* text) : m_text(text) {}

    void drawRect(ember::UIOverlayPainter& painter, const EMBounds& rectInRoot) override
    {
        UIView::drawRect(painter, rectInRoot);
        // Rendered in pixels, then measured back in points: at scale 2 the font is 36 pixels and a
        // texture 72 pixels wide takes 36 points.
        ember::EMTexture2D* texture =
            m_label.texture(m_text, std::string(), int(kTitlePixels * painter.scale()), { 0, 0, 0, 1 }, 0.0f);
        if (!texture) {
            return;
        }
        const float w = texture->getContentSize().width / painter.scale();
        const float h = texture->getContentSize().height / painter.scale();
        const EMBounds at(rectInRoot.origin.x + (rectInRoot.size.width - w) / 2,
                          rectInRoot.origin.y + (rectInRoot.size.height - h) / 2, w, h);
        painter.drawTexture(texture, at, { 1, 1, 1, 1 });
    }

private:
    std::string m_text;
    ember::UIOverlayText m_label;
};

// The bordered back button: a release inside calls the page's cancel.
class BackButton : public BarText
{
public:
    BackButton(PayController* page) : BarText(kBackTitle), m_page(page) {}

    bool touchBegan(const ember::EMCoord&) override { return true; }
    void touchEnded(const ember::EMCoord& point) override
    {
        // The point is tested in the button's own coordinates, edges included: on a 64 by 30
        // button (64, 30) still cancels, (65, 10) does not.
        const EMBounds& f = frame();
        if (point.x >= 0 && point.y >= 0 && point.x <= f.size.width && point.y <= f.size.height && m_page) {
            m_page->cancelAction();
        }
    }

private:
    PayController* m_page; // the page holds the bar that holds the button
};

} // namespace

PayController* PayController::create(const char* url)
{
    PayController* page = new PayController();
    if (!page->initWithUrl(url)) {
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

PayController::~PayController()
{
    if (m_pWebView) {
        // Detached while m_view, which it was laid into, still exists; the base destructor
        // releases that afterwards.
        m_pWebView->detach();
        m_pWebView->release();
        m_pWebView = nullptr;
    }
}

bool PayController::initWithUrl(const char* url)
{
    // A null and an empty address are both refused, which makes create answer null.
    if (!url || !*url) {
        return false;
    }
    m_strUrl = url;
    return true;
}

void PayController::loadView()
{
    GameViewController::loadView();
    const EMBounds screen = ScreenBounds();
    // The longer side is the width however the size is reported: 320 by 480 gives a page 480 wide,
    // with 278 points of height left for the web view.
    const float longSide = std::max(screen.size.width, screen.size.height);
    const float shortSide = std::min(screen.size.width, screen.size.height);
    if (!m_pWebView) {
        m_pWebView = WebViewEx::create();
        if (!m_pWebView) {
            return;
        }
        // Balanced by the release in the destructor; create hands out an autoreleased object.
        m_pWebView->retain();
    }
    const int x = int(screen.origin.x);
    m_pWebView->initWithRect(x, int(kBarHeight), int(longSide), int(shortSide - kBarHeight), m_view);
    m_pWebView->setFrame(EMBounds(float(x), kBarHeight, longSide, shortSide - kBarHeight));
    m_pWebView->updateURL(m_strUrl.c_str());

    // The bar holds the title and the back button; the page keeps no reference to the bar.
    UIView* bar = new UIView();
    bar->initWithFrame(EMBounds(screen.origin.x, screen.origin.y, longSide, kBarHeight));
    bar->setBackgroundColor({ 0.97f, 0.97f, 0.97f, 1.0f });
    BarText* title = new BarText(kTitle);
    // Centres a box 120 points wide: on a 480-point bar it runs from 180 to 300.
    title->initWithFrame(EMBounds(longSide / 2 - 60, 0, 120, kBarHeight));
    title->setUserInteractionEnabled(false);
    bar->addSubview(title);
    title->release();
    BackButton* back = new BackButton(this);
    back->initWithFrame(EMBounds(8, 6, 64, kBarHeight - 12));
    back->setBackgroundColor({ 0.88f, 0.88f, 0.88f, 1.0f });
    bar->addSubview(back);
    m_backButton = back;
    back->release();
    m_view->addSubview(bar);
    bar->release();
}

void PayController::viewDidDisappear(bool animated)
{
    GameViewController::viewDidDisappear(animated);
    if (m_navigationController) {
        m_navigationController->setNavigationBarHidden(true);
    }
}

void PayController::cancelAction()
{
    // The pop leaves the page autoreleased rather than destroyed, so the button whose touch
    // handler led here still exists when this returns.
    if (m_navigationController) {
        m_navigationController->popViewControllerAnimated(true);
    }
}
