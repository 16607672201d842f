// The picture widget of layouts: its picture is the renderer's background (one stretched image or a
// nine-slice image per look). It raises no events of its own. Main thread only.
#pragma once

#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIImageView : public BWUIWidget
{
public:
    static BWUIImageView* create();
    BWUIWidget* CreateInstance() override { return BWUIImageView::create(); }
};

} // namespace brightwork
} // namespace ember
