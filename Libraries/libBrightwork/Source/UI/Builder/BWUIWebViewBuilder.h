// Builder of the web view: the common attributes only. Main thread only.
#pragma once

#include "BWUIWebView.h"
#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIWebViewBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override { return BWUIWebView::create(); }
};

} // namespace brightwork
} // namespace ember
