// Builder of the window element: the common attributes, then Modal and ModalMaskColor.
// Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIWindowBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisModal(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisModalMaskColor(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
