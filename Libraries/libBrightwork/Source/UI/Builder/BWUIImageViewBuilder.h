// Builder of the image view: the common attributes only (the view shows their images); it builds
// no child widgets. Main thread only.
#pragma once

#include "BWUIImageView.h"
#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIImageViewBuilder : public BWUIWidgetBuilder
{
public:
    BWUIImageViewBuilder() : BWUIWidgetBuilder(false) {}
    BWUIWidget* CreateWidget() override { return BWUIImageView::create(); }
};

} // namespace brightwork
} // namespace ember
