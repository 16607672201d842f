// Builder of the text field: the common attributes, then the native field is placed (at the
// position and size those gave), then password, hint (also the starting text), text colour,
// alignment, maximum length and font size. It builds no child widgets. Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUITextFieldBuilder : public BWUIWidgetBuilder
{
public:
    BWUITextFieldBuilder() : BWUIWidgetBuilder(false) {}
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisPassword(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisHintTextID(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisTextColor(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisTextAlign(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisMaxLength(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisFontSize(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
