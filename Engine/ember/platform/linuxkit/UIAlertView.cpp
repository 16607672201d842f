/*
 * Builds a one-button alert box, fits its height to the text, shows it in its own window and takes
 * it down on a tap. create() wires the button to a small relay object, show() makes the window,
 * and layoutSubviews() stacks title, message and button and centres the box. A tap runs through
 * the relay to onButton(), which tells the delegate first and dismisses afterwards. The window
 * pointer doubles as the visible state.
 */
#include "UIAlertView.h"

#include "CALayer.h"

#include <cmath>

NS_EM_BEGIN

// The button's target: the alert itself is a view, the relay an object of its own.
struct UIAlertView::Relay : EMObject
{
    UIAlertView* alert = nullptr;
    void fire(UIControl* sender, UIEvent* event)
    {
        // The alert's destructor clears this pointer, so a tap that reaches a relay outliving its
        // alert does nothing.
        if (alert) {
            alert->onButton(sender, event);
        }
    }
};

UIAlertView* UIAlertView::create(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate,
                                 const std::string& cancelButtonTitle)
{
    UIAlertView* a = new UIAlertView();
    a->initWithFrame(EMBounds(0, 0, kWidth, 120));
    // Kept as a plain pointer without a retain, so the delegate has to outlive the alert's last
    // tap.
    a->m_delegate = delegate;
    a->setBackgroundColor(UIColor::whiteColor());
    a->layer()->setCornerRadius(7);
    a->m_title = new UILabel();
    a->m_title->setFont(UIFont::fontWithName("Helvetica-Bold", 17));
    a->m_title->setTextAlignment(kNSTextAlignmentCenter);
    a->m_title->setText(title);
    a->addSubview(a->m_title);
    a->m_message = new UILabel();
    a->m_message->setFont(UIFont::systemFontOfSize(13));
    a->m_message->setTextAlignment(kNSTextAlignmentCenter);
    a->m_message->setNumberOfLines(0);
    a->m_message->setText(message);
    a->addSubview(a->m_message);
    a->m_button = UIButton::buttonWithType(kUIButtonTypeCustom);
    // buttonWithType() returns an autoreleased button; this reference matches the release in the
    // destructor. The labels come from new and are owned already.
    a->m_button->retain();
    a->m_button->setTitle(cancelButtonTitle, kUIControlStateNormal);
    a->m_button->setTitleColor(UIColor::colorWithRGB255(0, 122, 255), kUIControlStateNormal);
    Relay* relay = new Relay();
    relay->alert = a;
    // addTarget() takes no reference, so this member is what keeps the relay alive. The relay
    // points back without retaining, which avoids a cycle.
    a->m_relay = relay;
    a->m_button->addTarget(relay, uicontrol_selector(Relay::fire), kUIControlEventTouchUpInside);
    a->addSubview(a->m_button);
    a->autorelease();
    return a;
}

UIAlertView::~UIAlertView()
{
    if (m_relay) {
        static_cast<Relay*>(m_relay)->alert = nullptr;
        m_relay->release();
    }
    EM_SAFE_RELEASE_NULL(m_title);
    EM_SAFE_RELEASE_NULL(m_message);
    EM_SAFE_RELEASE_NULL(m_button);
    EM_SAFE_RELEASE_NULL(m_window);
}

void UIAlertView::layoutSubviews()
{
    const float inner = kWidth - 32;
    float y = 19;
    // An empty title takes neither its line nor the 4 point gap, so the message then starts at y
    // 19.
    float th = m_title->text().empty() ? 0 : std::ceil(UITextMeasure::lineHeight(m_title->font()));
    m_title->setFrame(EMBounds(16, y, inner, th));
    y += th + (th > 0 ? 4 : 0);
    float mh = UITextMeasure::wrappedHeight(m_message->text(), m_message->font(), inner);
    m_message->setFrame(EMBounds(16, y, inner, mh));
    y += mh + 19;
    // A hairline over the button, as the platform's.
    m_button->setFrame(EMBounds(0, y, kWidth, 44));
    y += 44;
    EMBounds f = frame();
    if (m_window) {
        EMExtent s = m_window->frame().size;
        // Rounded down to whole points: a window 375 wide gives (375 - 270) / 2 = 52.5, so the box
        // sits at x 52.
        f.origin = EMCoord(std::floor((s.width - kWidth) / 2), std::floor((s.height - y) / 2));
    }
    f.size = EMExtent(kWidth, y);
    UIView::setFrame(f);
}

void UIAlertView::show()
{
    if (m_window) {
        return;
    }
    m_window = new UIWindow();
    m_window->initWithFrame(UIScreen::mainScreen()->bounds());
    m_window->setWindowLevel(kLevel);
    m_window->setBackgroundColor(UIColor(0, 0, 0, 0.4f));
    m_window->addSubview(this);
    // The first pass replaces the starting height of 120 with the measured one and centres the
    // box; the second lays out again with that frame in place.
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsLayout();
    layoutIfNeeded();
    m_window->makeKeyAndVisible();
}

void UIAlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_window) {
        return;
    }
    // Leaving the superview may drop the last reference, so the alert holds itself until the end.
    // The member is cleared before the teardown so that a nested dismiss returns early.
    retain();
    UIWindow* w = m_window;
    m_window = nullptr;
    w->setHidden(true);
    removeFromSuperview();
    w->release();
    release();
}

void UIAlertView::onButton(UIControl*, UIEvent*)
{
    // The delegate may release or dismiss the alert inside its call. This reference keeps the
    // object valid for the dismiss below, which does nothing if the window is already gone.
    retain();
    if (m_delegate) {
        m_delegate->alertViewClickedButtonAtIndex(this, 0);
    }
    dismissWithClickedButtonIndex(0, true);
    release();
}

NS_EM_END
