/*
 * Turns one element into an atlas label by letting four handlers fill the builder's members and
 * then passing these to SetCharMap together. The members are shared by successive elements, so one
 * builder handles one element at a time. A handler that returns false stops the run before the
 * label is touched.
 */
#include "BWUIAtlasLabelBuilder.h"

#include "BWUIAtlasLabel.h"
#include "EMResourceManager.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUIAtlasLabelBuilder::CreateWidget() { return BWUIAtlasLabel::create(); }

bool BWUIAtlasLabelBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIAtlasLabel*>(widget) &&
           _AnalysisAtlasLabel(widget, element);
}

bool BWUIAtlasLabelBuilder::_AnalysisAtlasLabel(BWUIWidget* widget, const Element* element)
{
    m_text.clear();
    m_charMapFile.clear();
    m_startChar = 0;
    m_charHeight = 0;
    if (!_AnalysisTextID(widget, element) || !_AnalysisCharMapFile(widget, element) ||
        !_AnalysisCharSize(widget, element) || !_AnalysisStartChar(widget, element)) {
        return false;
    }
    static_cast<BWUIAtlasLabel*>(widget)->SetCharMap(m_text.c_str(), m_charMapFile.c_str(), m_charWidth, m_charHeight,
                                                      m_startChar);
    return true;
}

bool BWUIAtlasLabelBuilder::_AnalysisTextID(BWUIWidget*, const Element* element)
{
    const char* key = Value(element, "TextID");
    // A TextID is looked up in the string resources and wins over text written inside the element,
    // which is used only without the attribute.
    m_text = key ? EMResourceManager::sharedResourceManager()->getString(key) : BWXmlUtil::GetElementValue(element);
    return true;
}

bool BWUIAtlasLabelBuilder::_AnalysisCharMapFile(BWUIWidget*, const Element* element)
{
    m_charMapFile = BWXmlUtil::GetAttribute(element, "CharMapFile");
    return true;
}

bool BWUIAtlasLabelBuilder::_AnalysisCharSize(BWUIWidget*, const Element* element)
{
    m_charWidth = BWXmlUtil::GetAttributeInt(element, "CharWidth", 0);
    m_charHeight = BWXmlUtil::GetAttributeInt(element, "CharHeight", 0);
    return true;
}

bool BWUIAtlasLabelBuilder::_AnalysisStartChar(BWUIWidget*, const Element* element)
{
    const char* s = Value(element, "StartChar");
    // Only the first byte counts: "0" gives 48. The cast through unsigned char keeps bytes above
    // 127 positive, so 0xC3 gives 195 and not -61.
    m_startChar = s ? int32_t(static_cast<unsigned char>(s[0])) : 0;
    return true;
}

} // namespace brightwork
} // namespace ember
