/*
 * Turns one layout element into a finished widget. BuildWidget creates the widget through the
 * virtual CreateWidget, joins it to the parent and runs ApplyAttributes, which calls one handler
 * per attribute group until one returns false. The handlers fetch text with Value or ReadSwitch,
 * cut it with Fields and the shared point, size and rect syntaxes, and pass the result to a widget
 * setter. A missing attribute calls no setter, so the widget keeps what it had. Nothing about the
 * widget is stored in the builder, so one builder can serve many elements in turn.
 */
#include "BWUIWidgetBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BWLog.h"
#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

namespace {

// Copies a field into a terminated buffer so the C converters stop at its end; longer fields are
// cut, which changes no number a layout can hold.
struct FieldText
{
    // A string_view has no terminator of its own, so the text is copied and closed here; 64 bytes
    // leave room for 63 characters.
    explicit FieldText(std::string_view f)
    {
        const size_t n = f.size() < sizeof(buf) - 1 ? f.size() : sizeof(buf) - 1;
        std::memcpy(buf, f.data(), n);
        buf[n] = '\0';
    }
    char buf[64];
};

// The match is exact: " -1" with a blank or "-1.0" does not follow the parent and is read as the
// number -1.
bool Follows(std::string_view f) { return f == "-1" || f == "parent_size"; }

} // namespace

// ---- value readers ----

const char* BWUIWidgetBuilder::Value(const Element* element, const char* name)
{
    // An empty attribute counts as missing, so handlers need only a null test before using the
    // text.
    const char* v = BWXmlUtil::GetAttribute(element, name);
    return (v && *v) ? v : nullptr;
}

int BWUIWidgetBuilder::ReadSwitch(const Element* element, const char* name)
{
    // The default of -1 makes a missing attribute look like a written -1. Other negatives switch
    // off: -2 gives 0, while 5 gives 1.
    const int v = BWXmlUtil::GetAttributeInt(element, name, -1);
    if (v == -1) {
        return -1;
    }
    return v > 0 ? 1 : 0;
}

std::string_view BWUIWidgetBuilder::Fields::Next()
{
    // For "10,20" the first call finds the comma at 2, returns "10" and moves to 3; the second
    // finds none, returns "20" and goes back to 0. A trailing comma yields one empty field before
    // the restart.
    const size_t comma = m_text.find(',', m_pos);
    std::string_view field;
    if (comma == std::string_view::npos) {
        // The start is held within the text because substr throws when it begins past the end.
        field = m_text.substr(m_pos < m_text.size() ? m_pos : m_text.size());
        m_pos = 0;
    } else {
        field = m_text.substr(m_pos, comma - m_pos);
        m_pos = comma + 1;
    }
    return field;
}

float BWUIWidgetBuilder::ToFloat(std::string_view field)
{
    FieldText t(field);
    return std::strtof(t.buf, nullptr);
}

int BWUIWidgetBuilder::ToInt(std::string_view field)
{
    FieldText t(field);
    // Base 10 is fixed, so "010" is 10 and not octal; "3.9" gives 3.
    return int(std::strtol(t.buf, nullptr, 10));
}

void BWUIWidgetBuilder::ReadAlignment(const char* text, int other, int& h, int& v)
{
    // Words must match exactly, without blanks: in "left, top" the second field is " top" and
    // gives `other`. A lone "left" is read again as the vertical word, matches nothing there, and
    // so also gives `other`.
    Fields f(text);
    const std::string_view a = f.Next();
    const std::string_view b = f.Next();
    h = a == "left" ? 1 : a == "center" ? 2 : a == "right" ? 3 : other;
    v = b == "top" ? 1 : b == "middle" ? 2 : b == "bottom" ? 3 : other;
}

void BWUIWidgetBuilder::ExpandFourOffsets(int given, float out[4])
{
    // One value fills all four; two values repeat as a pair, so 4 and 8 become 4, 8, 4, 8. Any
    // other count changes nothing.
    if (given == 1) {
        out[1] = out[2] = out[3] = out[0];
    } else if (given == 2) {
        out[2] = out[0];
        out[3] = out[1];
    }
}

void BWUIWidgetBuilder::ReadFourOffsets(const char* text, float out[4])
{
    // Filled before the scan because sscanf leaves unread fields untouched: "1,2,3" ends as 1, 2,
    // 3, -1. Empty text makes it return EOF, which expands nothing and leaves four times -1.
    out[0] = out[1] = out[2] = out[3] = -1.0f;
    const int n = std::sscanf(text ? text : "", "%f , %f , %f , %f", &out[0], &out[1], &out[2], &out[3]);
    ExpandFourOffsets(n, out);
}

bool BWUIWidgetBuilder::ReadAnchorCode(const char* text, int out[4])
{
    // On false the output is not written, so callers must test the result before using the codes.
    if (!text || std::strlen(text) != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const char c = text[i];
        // Even places are horizontal edges and odd places vertical ones. "LTRB" and "1234" both
        // give left, top, right, bottom. M or 5 means middle on either axis, and an unknown
        // character falls back to left or top.
        if (i % 2 == 0) {
            out[i] = (c == 'R' || c == '3') ? kBWAnchorRight : (c == 'M' || c == '5') ? kBWAnchorMiddle : kBWAnchorLeft;
        } else {
            out[i] = (c == 'B' || c == '4') ? kBWAnchorBottom : (c == 'M' || c == '5') ? kBWAnchorMiddle : kBWAnchorTop;
        }
    }
    return true;
}

// ---- building ----

BWUIWidget* BWUIWidgetBuilder::BuildWidget(BWUIWidget* parent, const Element* element)
{
    const char* name = BWXmlUtil::GetElementName(element);
    if (!element || !*name) {
        return nullptr;
    }
    // The derived builder decides the kind of widget; the rest of the build is the same for every
    // kind that keeps this method.
    BWUIWidget* widget = CreateWidget();
    if (!widget) {
        BW_LOG_ERROR("Widget Build Fail! Type : %s.", name);
        return nullptr;
    }
    // Joined first, so that sizes following the parent see the parent's size.
    if (parent) {
        parent->AddWidget(widget);
    }
    // One failing handler discards the whole widget, even though earlier attributes were already
    // applied; the caller gets null and the parent does not keep a half-built child.
    if (!ApplyAttributes(widget, element)) {
        // Autoreleased: once out of its parent nothing holds it.
        widget->removeFromParentAndCleanup(true);
        return nullptr;
    }
    return widget;
}

bool BWUIWidgetBuilder::ApplyAttributes(BWUIWidget* w, const Element* e)
{
    if (!w || !e) {
        return false;
    }
    // The && chain stops at the first false. Of the handlers in this class only _AnalysisId can
    // fail, and it runs first, so an element without an ID is refused before any other attribute
    // is read. An override that returns false also ends the build, so a bad but optional value
    // should return true.
    return _AnalysisId(w, e) && _AnalysisVisible(w, e) && _AnalysisEnable(w, e) && _AnalysisClip(w, e) &&
           _AnalysisAcceptEvent(w, e) && _AnalysisInterceptEvent(w, e) && _AnalysisThroughEvent(w, e) &&
           _AnalysisInitiativeTriggerEvent(w, e) && _AnalysisContainer(w, e) && _AnalysisTriggerDisableEvent(w, e) &&
           _AnalysisAnchorPoint(w, e) && _AnalysisPositionAndSize(w, e) && _AnalysisAlign(w, e) &&
           _AnalysisReference(w, e) && _AnalysisPositionType(w, e) && _AnalysisSingleSprite(w, e) &&
           _AnalysisNineSprite(w, e) && _AnalysisColor(w, e) && _AnalysisGradient(w, e) && _AnalysisRenderType(w, e);
}

// ---- the common attributes ----

bool BWUIWidgetBuilder::_AnalysisId(BWUIWidget* widget, const Element* element)
{
    // ID is the one attribute that must be present; an empty one is refused as well.
    const char* id = Value(element, "ID");
    if (!id) {
        BW_LOG_ERROR("Widget ID Not Define.");
        return false;
    }
    widget->SetName(id);
    return true;
}

bool BWUIWidgetBuilder::_AnalysisVisible(BWUIWidget* widget, const Element* element)
{
    // The pattern of all the switch handlers: a negative result leaves the widget's own setting
    // alone, so only an explicit on or off overrides it.
    const int s = ReadSwitch(element, "Visible");
    if (s >= 0) {
        widget->SetVisible(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisEnable(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Enable");
    if (s >= 0) {
        widget->SetEnabled(s == 1, true, true);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisClip(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Clip");
    if (s >= 0) {
        widget->SetClip(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisAcceptEvent(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "AcceptEvent");
    if (s >= 0) {
        widget->SetAcceptEvent(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisInterceptEvent(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "InterceptEvent");
    if (s >= 0) {
        widget->SetInterceptEvent(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisThroughEvent(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "ThroughEvent");
    if (s >= 0) {
        widget->SetThroughEvent(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisInitiativeTriggerEvent(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "InitiativeTriggerEvent");
    if (s >= 0) {
        widget->SetInitiativeTriggerEvent(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisContainer(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Container");
    if (s >= 0) {
        widget->SetContainer(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisTriggerDisableEvent(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "TriggerDisableEvent");
    if (s >= 0) {
        widget->SetTriggerDisableEvent(s == 1);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisAnchorPoint(BWUIWidget* widget, const Element* element)
{
    // A single value serves both axes, since the second read starts over: "0.5" gives 0.5, 0.5.
    EMCoord p;
    if (_AnalysisPoint(element, "AnchorPoint", p)) {
        widget->setAnchorPoint(p);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisPositionAndSize(BWUIWidget* widget, const Element* element)
{
    EMCoord p;
    if (_AnalysisPoint(element, "Position", p)) {
        widget->setPosition(p);
    }
    EMExtent size;
    bool wf = false;
    bool hf = false;
    // The follow flags are set together with the size, and both are overwritten: a plain "100,50"
    // turns following off on both axes. Without a Size attribute neither the flags nor the size
    // change.
    if (_AnalysisSize(widget, element, "Size", size, wf, hf)) {
        widget->SetWidthParentSize(wf);
        widget->SetHeightParentSize(hf);
        widget->SetSize(size);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisAlign(BWUIWidget* widget, const Element* element)
{
    if (const char* a = Value(element, "Align")) {
        // Center and middle are the fallback for each axis, so "left" alone aligns left and
        // middle.
        int h = 2;
        int v = 2;
        ReadAlignment(a, 2, h, v);
        widget->SetAlign(h, v);
    }
    // Offset is read on its own and applies with or without Align.
    if (const char* o = Value(element, "Offset")) {
        float f[4];
        ReadFourOffsets(o, f);
        widget->SetOffset(f[0], f[1], f[2], f[3]);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisReference(BWUIWidget* widget, const Element* element)
{
    int codes[4];
    // A missing or wrongly sized code gives false and leaves the widget's anchors as they were.
    if (ReadAnchorCode(Value(element, "ReferenceAnchor"), codes)) {
        widget->SetReferenceAnchor(codes[0], codes[1], codes[2], codes[3]);
    }
    if (const char* r = Value(element, "ReferencePosition")) {
        Fields f(r);
        float d[4];
        // Short lists repeat from the start here, unlike Offset: "1,2,3" gives 1, 2, 3, 1, and "5"
        // gives four times 5.
        for (float& x : d) {
            x = ToFloat(f.Next());
        }
        widget->SetReferencePosition(d[0], d[1], d[2], d[3]);
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisPositionType(BWUIWidget* widget, const Element* element)
{
    const char* t = Value(element, "PositionType");
    if (!t) {
        return true;
    }
    // Absolute is the result for any text that is neither a known word nor the number of one of
    // the other two types.
    int type = kBWPositionAbsolute;
    if (!std::strcmp(t, "relative")) {
        type = kBWPositionRelative;
    } else if (!std::strcmp(t, "reference")) {
        type = kBWPositionReference;
    } else {
        const int n = ToInt(t);
        if (n == kBWPositionRelative || n == kBWPositionReference) {
            type = n;
        }
    }
    widget->SetPositionType(type);
    return true;
}

bool BWUIWidgetBuilder::_AnalysisSingleSprite(BWUIWidget* widget, const Element* element)
{
    // The image for all looks wins: when it is present, the images for single looks are not read.
    if (const char* all = Value(element, "SingleSpriteImage")) {
        widget->SetSingleSpriteImage(all);
        return true;
    }
    static const char* const names[3] = { "NormalSpriteImage", "PressedSpriteImage", "DisabledSpriteImage" };
    // The index in the names table is the look passed to the widget: 0 normal, 1 pressed, 2
    // disabled. The tables of the nine-sprite, colour and gradient handlers keep the same order.
    for (int look = 0; look < 3; ++look) {
        if (const char* image = Value(element, names[look])) {
            widget->SetSingleSpriteImage(image, look);
        }
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisNineSprite(BWUIWidget* widget, const Element* element)
{
    EMBounds insets;
    const char* all = Value(element, "NineSpriteImage");
    // An image counts only together with its insets. NineSpriteImage without NineSpriteCapInsets
    // is passed over and the single looks are tried instead.
    if (all && _AnalysisRect(element, "NineSpriteCapInsets", insets)) {
        widget->SetNineSprite(all, insets);
        return true;
    }
    static const char* const imageNames[3] = { "NormalNineSpriteImage", "PressedNineSpriteImage",
                                               "DisabledNineSpriteImage" };
    static const char* const insetsNames[3] = { "NormalCapInsets", "PressedCapInsets", "DisabledCapInsets" };
    for (int look = 0; look < 3; ++look) {
        const char* image = Value(element, imageNames[look]);
        // The insets variable is reused between looks; a successful read writes all four numbers,
        // so nothing carries over from the look before.
        if (image && _AnalysisRect(element, insetsNames[look], insets)) {
            widget->SetNineSprite(image, insets, look);
        }
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisColor(BWUIWidget* widget, const Element* element)
{
    // Color covers every look and ends the handler; the colours of single looks matter only
    // without it.
    if (const char* all = Value(element, "Color")) {
        widget->SetColor(HexToColor4B(all));
        return true;
    }
    static const char* const names[3] = { "NormalColor", "PressedColor", "DisabledColor" };
    for (int look = 0; look < 3; ++look) {
        if (const char* c = Value(element, names[look])) {
            widget->SetColor(HexToColor4B(c), look);
        }
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisGradient(BWUIWidget* widget, const Element* element)
{
    const char* start = Value(element, "GradientStart");
    const char* end = Value(element, "GradientEnd");
    // A gradient needs both ends. With only one of the pair given, the handler goes on to the
    // pairs of the single looks.
    if (start && end) {
        widget->SetGradientColors(HexToColor4B(start), HexToColor4B(end));
        return true;
    }
    static const char* const startNames[3] = { "NormalGradientStart", "PressedGradientStart", "DisabledGradientStart" };
    static const char* const endNames[3] = { "NormalGradientEnd", "PressedGradientEnd", "DisabledGradientEnd" };
    for (int look = 0; look < 3; ++look) {
        const char* s = Value(element, startNames[look]);
        const char* e = Value(element, endNames[look]);
        if (s && e) {
            widget->SetGradientColors(HexToColor4B(s), HexToColor4B(e), look);
        }
    }
    return true;
}

bool BWUIWidgetBuilder::_AnalysisRenderType(BWUIWidget* widget, const Element* element)
{
    const char* t = Value(element, "RenderType");
    if (!t) {
        return true;
    }
    // The position in this table is the render type itself, so "gradient" gives 2; reordering the
    // words would change what layouts mean.
    static const char* const names[5] = { "none", "color", "gradient", "single_sprite", "nine_sprite" };
    int type = -1;
    for (int i = 0; i < 5; ++i) {
        if (!std::strcmp(t, names[i])) {
            type = i;
        }
    }
    if (type < 0) {
        const int n = ToInt(t);
        // Text that is no known word is tried as a number: "3" gives 3, while "7" or a misspelt
        // word gives the none type.
        type = (n >= 1 && n <= 4) ? n : kBWRenderNone;
    }
    widget->SetRenderType(type);
    return true;
}

// ---- shared syntaxes ----

bool BWUIWidgetBuilder::_AnalysisPoint(const Element* element, const char* name, EMCoord& out)
{
    // On false the output stays untouched, here and in the size and rect readers.
    const char* v = Value(element, name);
    if (!v) {
        return false;
    }
    Fields f(v);
    out.x = ToFloat(f.Next());
    out.y = ToFloat(f.Next());
    return true;
}

bool BWUIWidgetBuilder::_AnalysisSize(BWUIWidget* widget, const Element* element, const char* name, EMExtent& out,
                                      bool& widthFollows, bool& heightFollows)
{
    const char* v = Value(element, name);
    if (!v) {
        return false;
    }
    BWUIWidget* parent = widget ? widget->GetParentWidget() : nullptr;
    // The parent's size is taken at this moment, so the widget must already be joined; without a
    // parent a following axis gets 0.
    const EMExtent parentSize = parent ? parent->getContentSize() : EMExtent(0, 0);
    // One bare marker makes both axes follow.
    if (Follows(v)) {
        widthFollows = heightFollows = true;
        out = parentSize;
        return true;
    }
    Fields f(v);
    const std::string_view w = f.Next();
    const std::string_view h = f.Next();
    // Each axis is decided alone: "100,-1" under a parent of 640 x 480 gives 100 x 480 with only
    // the height following. A lone "100" is read twice and gives 100 x 100.
    widthFollows = Follows(w);
    heightFollows = Follows(h);
    out.width = widthFollows ? parentSize.width : ToFloat(w);
    out.height = heightFollows ? parentSize.height : ToFloat(h);
    return true;
}

bool BWUIWidgetBuilder::_AnalysisRect(const Element* element, const char* name, EMBounds& out)
{
    const char* v = Value(element, name);
    if (!v) {
        return false;
    }
    // The order is x, y, width, height, and short lists repeat: "4,8" gives origin 4, 8 and size
    // 4, 8.
    Fields f(v);
    out.origin.x = ToFloat(f.Next());
    out.origin.y = ToFloat(f.Next());
    out.size.width = ToFloat(f.Next());
    out.size.height = ToFloat(f.Next());
    return true;
}

} // namespace brightwork
} // namespace ember
