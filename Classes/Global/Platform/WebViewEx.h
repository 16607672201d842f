// The web view of the shell's full-screen pages: the platform web view with its busy indicator,
// laid into a view of the caller's, opaque, and loading addresses on a white ground. The same
// implementation serves the UI framework's web view widget. Main thread only.
#pragma once

#include "UIIndicatorViewEx.h"
#include "UIWebViewBridge.h"

// The busy indicator of the shell's pages is the platform one.
typedef ember::UIIndicatorViewEx IndicatorViewEx;

class WebViewEx : public ember::UIWebViewBridge
{
public:
    static WebViewEx* create();
    WebViewEx();
};
