// Builders of buttons and toggle buttons: the common attributes, the rich-label attributes applied
// to the button's title (every layout button has one, empty without text), the touch style; a
// toggle adds its group, initial selection, repulsion and press lock. Main thread only.
#pragma once

#include "BWUIRichLabelBuilder.h"

namespace ember {
namespace brightwork {

class BWUIButtonBuilder : public BWUIWidgetBuilder
{
public:
    explicit BWUIButtonBuilder(bool buildChildren = true) : BWUIWidgetBuilder(buildChildren) {}
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisTitle(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisTouchStyle(BWUIWidget* widget, const Element* element);

protected:
    BWUIRichLabelBuilder m_labelBuilder;
};

class BWUIToggleButtonBuilder : public BWUIButtonBuilder
{
public:
    BWUIToggleButtonBuilder() : BWUIButtonBuilder(false) {}
    BWUIWidget* CreateWidget() override;
    // A failure of the button-level run (a missing ID) keeps the toggle, with nothing more applied.
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisGroupId(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisPressed(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisRepulsion(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisPressLock(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
