// The update prompt's controller: a transparent view over the SDK window's root holding the update
// view, its buttons wired to the update and the cancel of the check; either button takes the prompt
// away. Main thread only.
#pragma once

#include <string>

#include "UIWindow.h"

class LumoUpdateV;

namespace ember {
class UIControl;
class UIEvent;
} // namespace ember

class LumoUpdateVC : public ember::UIViewController
{
public:
    static LumoUpdateVC* create();
    ~LumoUpdateVC() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The platform gives no rotation notice of its own; whoever rotates calls this first.
    void willRotateToInterfaceOrientation(int orientation);

    void showOnlyUpdateWithInfo(const std::string& text);
    void showUpdateAndCancelWithInfo(const std::string& text);
    void showOnlyCancelWithInfo(const std::string& text);
    void btnUpdateClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnCancelClicked(ember::UIControl* sender, ember::UIEvent* event);

    LumoUpdateV* updateV() const { return m_updateV; }

private:
    LumoUpdateVC() = default;
    void dismiss();

    LumoUpdateV* m_updateV = nullptr;
};
