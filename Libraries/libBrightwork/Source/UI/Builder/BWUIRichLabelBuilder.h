// Builder of the rich label element, whose handlers also style the titles of buttons and menu
// items: dimensions, font, colour, style, alignment, padding and line space, then the text (a
// language key or the element's own mark-up) last, after every style. Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIRichLabel;

class BWUIRichLabelBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    // Runs the handlers below in their order of effect, TextID last.
    virtual bool _AnalysisRichLabel(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisTextID(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisDimension(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisFontFile(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisFontSize(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisFontColor(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisFontStyle(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisTextAlign(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisTextPadding(BWUIRichLabel* label, const Element* element);
    virtual bool _AnalysisLineSpace(BWUIRichLabel* label, const Element* element);

    // "bold|border|shadow" and the like: the or of the words, where a last shadow drops an earlier
    // border and a last border an earlier shadow.
    static unsigned ReadFontStyle(const char* text);
    // A dimension: auto_size (0), parent_size (the parent's), or width (decimal), height (whole).
    static EMExtent ReadDimension(const char* text, BWUIWidget* parent);
};

} // namespace brightwork
} // namespace ember
