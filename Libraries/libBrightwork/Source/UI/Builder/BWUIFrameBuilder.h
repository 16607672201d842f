// Builders of the frame and the panel: the common attributes only. Main thread only.
#pragma once

#include "BWUIFrame.h"
#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIFrameBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override { return BWUIFrame::create(); }
};

class BWUIPanelBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override { return BWUIPanel::create(); }
};

} // namespace brightwork
} // namespace ember
