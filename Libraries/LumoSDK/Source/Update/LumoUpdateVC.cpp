/*
 * Lays the update view over its own transparent view and turns the two buttons into calls on
 * LumoUpdateHandle, after which the prompt is taken down. The view is built in viewDidLoad, and
 * since making it can fail, the layout and show methods do nothing when it is null.
 */
#include "LumoUpdateVC.h"

#include "CALayer.h"
#include "LumoUpdateHandle.h"
#include "LumoUpdateV.h"
#include "UIButton.h"

USING_NS_EM;

LumoUpdateVC* LumoUpdateVC::create()
{
    auto* vc = new LumoUpdateVC();
    vc->autorelease();
    return vc;
}

LumoUpdateVC::~LumoUpdateVC()
{
    if (m_updateV)
        m_updateV->release();
}

void LumoUpdateVC::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::clearColor());
    m_updateV = LumoUpdateV::create();
    if (!m_updateV)
        return;
    // A reference of the controller's own, beside the superview's; the destructor gives it back.
    m_updateV->retain();
    view()->addSubview(m_updateV);
    m_updateV->btnCancel()->addTarget(this, uicontrol_selector(LumoUpdateVC::btnCancelClicked),
                                      kUIControlEventTouchUpInside);
    m_updateV->btnUpdate()->addTarget(this, uicontrol_selector(LumoUpdateVC::btnUpdateClicked),
                                      kUIControlEventTouchUpInside);
}

void LumoUpdateVC::viewDidLayoutSubviews()
{
    if (m_updateV) {
        // Marked first, because layoutIfNeeded does nothing for a view with no layout pending.
        m_updateV->setNeedsLayout();
        m_updateV->layoutIfNeeded();
    }
}

void LumoUpdateVC::willRotateToInterfaceOrientation(int)
{
    UIView* parent = view()->superview();
    if (!parent)
        return;
    // Implicit layer animations are off inside the transaction, while the transition added by hand
    // still runs.
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    parent->layer()->addAnimation(CATransition::animation(), "rotation");
    CATransaction::commit();
}

void LumoUpdateVC::showOnlyUpdateWithInfo(const std::string& text)
{
    // Asking for the view loads it and so runs viewDidLoad; without this, a show straight after
    // create() would find no update view and lose the text.
    view();
    if (m_updateV)
        m_updateV->showOnlyUpdateWithInfo(text);
}

void LumoUpdateVC::showUpdateAndCancelWithInfo(const std::string& text)
{
    view();
    if (m_updateV)
        m_updateV->showUpdateAndCancelWithInfo(text);
}

void LumoUpdateVC::showOnlyCancelWithInfo(const std::string& text)
{
    view();
    if (m_updateV)
        m_updateV->showOnlyCancelWithInfo(text);
}

void LumoUpdateVC::dismiss()
{
    view()->removeFromSuperview();
    removeFromParentViewController();
}

// The parent (or the window closing under a cancel) holds the last reference: each action keeps
// the controller alive until it returns.
void LumoUpdateVC::btnUpdateClicked(UIControl*, UIEvent*)
{
    retain();
    LumoUpdateHandle::updateApp();
    dismiss();
    autorelease();
}

void LumoUpdateVC::btnCancelClicked(UIControl*, UIEvent*)
{
    retain();
    LumoUpdateHandle::cancelUpdate();
    dismiss();
    autorelease();
}
