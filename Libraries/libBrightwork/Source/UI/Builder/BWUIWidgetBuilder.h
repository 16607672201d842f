// The base of the layout builders: one builder per element name turns an element of a window
// layout into a widget of its kind, joins it to its parent and applies the attributes every widget
// element accepts; kinds with attributes of their own append their handlers after these. Also the
// value readers the builders share (switches, comma fields, alignments, offsets, anchor codes).
// Main thread only.
#pragma once

#include <string_view>

#include "BWXmlUtil.h"
#include "EMGeometry.h"

namespace ember {
namespace brightwork {

class BWUIWidget;

class BWUIWidgetBuilder
{
public:
    typedef BWXmlUtil::Element Element;

    explicit BWUIWidgetBuilder(bool buildChildren = true) : m_buildChildren(buildChildren) {}
    virtual ~BWUIWidgetBuilder() {}

    bool IsBuildChildren() const { return m_buildChildren; }

    virtual BWUIWidget* CreateWidget() = 0;
    virtual BWUIWidget* BuildWidget(BWUIWidget* parent, const Element* element);
    virtual bool ApplyAttributes(BWUIWidget* widget, const Element* element);

    virtual bool _AnalysisId(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisVisible(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisEnable(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisClip(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisAcceptEvent(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisInterceptEvent(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisThroughEvent(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisInitiativeTriggerEvent(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisContainer(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisTriggerDisableEvent(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisAnchorPoint(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisPositionAndSize(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisAlign(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisReference(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisPositionType(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisSingleSprite(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisNineSprite(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisColor(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisGradient(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisRenderType(BWUIWidget* widget, const Element* element);

    virtual bool _AnalysisPoint(const Element* element, const char* name, EMCoord& out);
    virtual bool _AnalysisSize(BWUIWidget* widget, const Element* element, const char* name, EMExtent& out,
                               bool& widthFollows, bool& heightFollows);
    virtual bool _AnalysisRect(const Element* element, const char* name, EMBounds& out);

    // ---- value readers ----

    // A present, non-empty attribute's value, else null.
    static const char* Value(const Element* element, const char* name);
    // -1 leaves the property (missing, empty or -1); 1 turns it on; 0 turns it off.
    static int ReadSwitch(const Element* element, const char* name);
    // Cuts the fields of a comma list in turn; past the last comma the search starts again at the
    // beginning, so "a,b" reads a, b, a, b.
    class Fields
    {
    public:
        explicit Fields(const char* text) : m_text(text ? text : "") {}
        std::string_view Next();

    private:
        std::string_view m_text;
        size_t m_pos = 0;
    };
    // Leading blanks skipped, trailing text ignored, no number gives 0.
    static float ToFloat(std::string_view field);
    static int ToInt(std::string_view field);
    // h: left 1, center 2, right 3; v: top 1, middle 2, bottom 3; other words give `other`.
    static void ReadAlignment(const char* text, int other, int& h, int& v);
    // "%f , %f , %f , %f" with the expansion of one or two given values; missing fields are -1.
    static void ReadFourOffsets(const char* text, float out[4]);
    static void ExpandFourOffsets(int given, float out[4]);
    // Four characters for the left, top, right and bottom edge; false for any other length.
    static bool ReadAnchorCode(const char* text, int out[4]);

protected:
    bool m_buildChildren = true;
};

} // namespace brightwork
} // namespace ember
