// Builder of the progress view: the common attributes, then the progress type (bar unless
// "radial", always set) and the progress image. Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIProgressViewBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisProgressType(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisProgressImage(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
