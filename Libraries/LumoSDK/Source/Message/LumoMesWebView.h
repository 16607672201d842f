// The page behind a system message's link, as a content view of the account container: the
// platform's text-only web view. It holds no field, so the container's keyboard move finds nothing
// to edit and keeps a small fixed rectangle. Main thread only.
#pragma once

#include "LumoContainerV.h"
#include "UIWebView.h"

class LumoMesWebView : public ember::UIWebView, public LumoContainerSubviewProtocol
{
public:
    static LumoMesWebView* create(const ember::EMBounds& frame);

    ember::UIView* findFirstResponder() override { return nullptr; }
    // (1, 1, 100, 0.8 × its own height).
    ember::EMBounds findFirstResponderRect() override;

private:
    LumoMesWebView() = default;
};
