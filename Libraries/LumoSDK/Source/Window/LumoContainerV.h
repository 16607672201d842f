// The account screens' panel: the title bar above one content view, laid out by device kind and
// status-bar orientation, the SDK's version under the bar on the login and settings views, a push
// transition between contents, and the content moved up out of the keyboard's way. Main thread.
#pragma once

#include "LumoNavigationTitleV.h"
#include "UIButton.h"
#include "UILabel.h"

namespace ember {
class NSNotification;
}

// What every account content view answers.
class LumoContainerSubviewProtocol
{
public:
    virtual ~LumoContainerSubviewProtocol() = default;
    // The field being edited, or null.
    virtual ember::UIView* findFirstResponder() = 0;
    // That field's rectangle in the container's coordinates; the zero rectangle when none.
    virtual ember::EMBounds findFirstResponderRect() = 0;
    // The login and account settings views show the SDK's version.
    virtual bool showsVersion() const { return false; }
};

class LumoContainerV : public ember::UIView
{
public:
    static LumoContainerV* create(const ember::EMBounds& frame);
    ~LumoContainerV() override;

    void setTitle(const std::string& title);
    void addBackBtnClickedTarget(ember::EMObject* target, ember::UIControlAction action);
    // The view (an ember::UIView answering LumoContainerSubviewProtocol) replaces the current one;
    // transition 0 none, 1 from the left, any other from the right.
    void setContentView(ember::UIView* view, int transitionType);
    void hideKeyboard();
    void keyboardWillShow(ember::NSNotification* notice);
    void keyboardWillHide(ember::NSNotification* notice);
    void layoutSubviews() override;
    void touchesBegan(ember::UITouch* touch, ember::UIEvent* event) override;

    LumoNavigationTitleV* navTitle() const { return m_navTitle; }
    ember::UIView* content() const { return m_vContent; }
    ember::UILabel* versionLabel() const { return m_verlable; }

private:
    LumoContainerV() = default;
    bool build(const ember::EMBounds& frame);

    ember::UIView* m_vContent = nullptr;
    ember::UILabel* m_verlable = nullptr;
    LumoNavigationTitleV* m_navTitle = nullptr;
};
