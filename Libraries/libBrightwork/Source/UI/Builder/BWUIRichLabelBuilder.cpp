/*
 * Sets up a rich label by passing it through a chain of small handlers, one for each group of
 * attributes, with the text set at the end. A handler whose attribute is missing leaves that
 * setting of the label alone and still returns true; only the text is set or cleared on every
 * pass. Two static readers turn the dimension and style texts into values and touch no label.
 */
#include "BWUIRichLabelBuilder.h"

#include <cstdio>
#include <cstring>

#include "BWUIRichLabel.h"
#include "EMResourceManager.h"

namespace ember {
namespace brightwork {

namespace {

// Words are matched whole and in lower case. An unknown word, or one with a blank beside it such
// as "bold ", gives 0 and so adds nothing to the style.
unsigned StyleWord(std::string_view w)
{
    if (w == "bold") return 1;
    if (w == "italic") return 2;
    if (w == "underline") return 4;
    if (w == "border") return 8;
    if (w == "shadow") return 16;
    return 0;
}

} // namespace

BWUIWidget* BWUIRichLabelBuilder::CreateWidget() { return BWUIRichLabel::create(); }

bool BWUIRichLabelBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    if (!BWUIWidgetBuilder::ApplyAttributes(widget, element)) {
        return false;
    }
    BWUIRichLabel* label = dynamic_cast<BWUIRichLabel*>(widget);
    return label && _AnalysisRichLabel(label, element);
}

bool BWUIRichLabelBuilder::_AnalysisRichLabel(BWUIRichLabel* label, const Element* e)
{
    // The handlers use both pointers unchecked, so this test guards callers that do not come
    // through ApplyAttributes.
    if (!label || !e) {
        return false;
    }
    // All nine handlers here return true, so only an override can cut the chain short, and the
    // text would then not be set.
    return _AnalysisDimension(label, e) && _AnalysisFontFile(label, e) && _AnalysisFontSize(label, e) &&
           _AnalysisFontColor(label, e) && _AnalysisFontStyle(label, e) && _AnalysisTextAlign(label, e) &&
           _AnalysisTextPadding(label, e) && _AnalysisLineSpace(label, e) && _AnalysisTextID(label, e);
}

bool BWUIRichLabelBuilder::_AnalysisTextID(BWUIRichLabel* label, const Element* element)
{
    const char* key = Value(element, "TextID");
    // A TextID wins over the element's own text. If the lookup yields nothing, the label is
    // cleared; there is no falling back on the element's text.
    const char* text = key ? EMResourceManager::sharedResourceManager()->getString(key)
                           : BWXmlUtil::GetElementValue(element);
    if (text && *text) {
        label->SetText(text);
    } else {
        label->ClearText();
    }
    return true;
}

// The text must not be null. A missing parent counts as size 0 by 0. In a parent of 200 by 80, a
// first field of 120.5 and a second of parent_size give 120.5 by 80.
EMExtent BWUIRichLabelBuilder::ReadDimension(const char* text, BWUIWidget* parent)
{
    const EMExtent p = parent ? parent->getContentSize() : EMExtent(0, 0);
    const std::string_view all(text);
    // A lone keyword covers both axes, so it is tested before the split, which would give it to
    // the width only.
    if (all == "auto_size") {
        return EMExtent(0, 0);
    }
    if (all == "parent_size") {
        return p;
    }
    Fields f(text);
    const std::string_view w = f.Next();
    const std::string_view h = f.Next();
    EMExtent size;
    size.width = w == "parent_size" ? p.width : w == "auto_size" ? 0 : ToFloat(w);
    size.height = h == "parent_size" ? p.height : h == "auto_size" ? 0 : float(ToInt(h));
    return size;
}

bool BWUIRichLabelBuilder::_AnalysisDimension(BWUIRichLabel* label, const Element* element)
{
    BWUIWidget* parent = label->GetParentWidget();
    // Dimension fixes the size by using one value as both minimum and maximum; MinDimension and
    // MaxDimension are then not read.
    if (const char* d = Value(element, "Dimension")) {
        const EMExtent size = ReadDimension(d, parent);
        label->SetDimensions(size, size);
        return true;
    }
    const char* minText = Value(element, "MinDimension");
    const char* maxText = Value(element, "MaxDimension");
    if (!minText && !maxText) {
        return true;
    }
    // A limit given alone stands in for the other, so a label with just a MaxDimension gets that
    // size as its minimum too.
    const EMExtent minSize = ReadDimension(minText ? minText : maxText, parent);
    const EMExtent maxSize = ReadDimension(maxText ? maxText : minText, parent);
    label->SetDimensions(minSize, maxSize);
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisFontFile(BWUIRichLabel* label, const Element* element)
{
    if (const char* f = Value(element, "FontFile")) {
        label->SetFontFile(f);
    }
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisFontSize(BWUIRichLabel* label, const Element* element)
{
    // Negative sizes are no sizes: they leave the label's, as -1 does.
    const int size = BWXmlUtil::GetAttributeInt(element, "FontSize", -1);
    if (size >= 0) {
        label->SetFontSize(unsigned(size));
    }
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisFontColor(BWUIRichLabel* label, const Element* element)
{
    if (const char* c = Value(element, "FontColor")) {
        label->SetFontColor(HexToColor4B(c));
    }
    return true;
}

// Gathers the bits of every word but the last in one value and keeps the last word apart, because
// it settles border against shadow. For "bold|border|shadow" the earlier bits are 1 + 8 = 9, the
// last shadow clears 8, and the result is 1 + 16 = 17. Null or empty text gives 0.
unsigned BWUIRichLabelBuilder::ReadFontStyle(const char* text)
{
    const std::string_view all(text ? text : "");
    unsigned earlier = 0;
    std::string_view last;
    size_t start = 0;
    // A "|" in first place cuts nothing.
    for (size_t i = 1; i <= all.size(); ++i) {
        // A closing "|" leaves the last word empty: "border|shadow|" keeps both bits and gives 24.
        if (i == all.size() || all[i] == '|') {
            if (i == all.size()) {
                last = all.substr(start);
            } else {
                earlier |= StyleWord(all.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    const unsigned lastBits = StyleWord(last);
    // The conflict is settled only when the last word is one of the pair; "shadow|border|bold"
    // keeps all three and gives 25.
    if (last == "shadow") {
        earlier &= ~8u;
    } else if (last == "border") {
        earlier &= ~16u;
    }
    return earlier | lastBits;
}

bool BWUIRichLabelBuilder::_AnalysisFontStyle(BWUIRichLabel* label, const Element* element)
{
    if (const char* s = Value(element, "FontStyle")) {
        label->SetFontStyle(ReadFontStyle(s));
    }
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisTextAlign(BWUIRichLabel* label, const Element* element)
{
    if (const char* a = Value(element, "TextAlign")) {
        int h = 1;
        int v = 1;
        ReadAlignment(a, 1, h, v);
        label->SetTextAlign(h, v);
    }
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisTextPadding(BWUIRichLabel* label, const Element* element)
{
    if (const char* p = Value(element, "TextPadding")) {
        int v[4] = { -1, -1, -1, -1 };
        // The blanks in the format allow spaces around the commas. n is the count of numbers read,
        // 2 for "4, 8", and tells ExpandFourOffsets how much of the array came from the layout.
        const int n = std::sscanf(p, "%d , %d , %d , %d", &v[0], &v[1], &v[2], &v[3]);
        float f[4] = { float(v[0]), float(v[1]), float(v[2]), float(v[3]) };
        ExpandFourOffsets(n, f);
        label->SetTextPadding(f[0], f[1], f[2], f[3]);
    }
    return true;
}

bool BWUIRichLabelBuilder::_AnalysisLineSpace(BWUIRichLabel* label, const Element* element)
{
    const int space = BWXmlUtil::GetAttributeInt(element, "LineSpace", -1);
    if (space != -1) {
        // Negative values other than -1 become 0, because a direct cast would turn -5 into a space
        // of over four thousand million.
        label->SetLineSpace(space < 0 ? 0u : unsigned(space));
    }
    return true;
}

} // namespace brightwork
} // namespace ember
