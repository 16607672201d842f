// Builder of the atlas label: the common attributes, then the text, character map, cell size and
// start character, gathered per element and handed to the label in one call. The one builder with
// state: the gathered values, reset before each element. Main thread only.
#pragma once

#include <string>

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIAtlasLabelBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    // Runs the four handlers below, then sets the character map.
    virtual bool _AnalysisAtlasLabel(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisTextID(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisCharMapFile(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisCharSize(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisStartChar(BWUIWidget* widget, const Element* element);

private:
    std::string m_text;
    std::string m_charMapFile;
    int32_t m_startChar = 0;
    int32_t m_charWidth = 0;
    int32_t m_charHeight = 0;
};

} // namespace brightwork
} // namespace ember
