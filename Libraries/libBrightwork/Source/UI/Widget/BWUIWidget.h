// The base of every widget and screen: a named node of the engine tree with its own list of child
// widgets (kept in the engine's child order), plain child nodes, user values, a small layout model
// (absolute, relative with align and offsets, reference with four edge anchors), hit testing,
// lookup by name or path, and deep copy. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIEventSlot.h"
#include "BWUIRenderer.h"
#include "EMArray.h"

namespace ember {
namespace brightwork {

// Numbering starts at 1, so 0 is no valid type. SetPositionType would store it, but no layout
// branch would then act.
enum BWUIPositionType { kBWPositionAbsolute = 1, kBWPositionRelative = 2, kBWPositionReference = 3 };
// One set of codes serves both axes, but Left and Right fit only the horizontal edges, Top and
// Bottom only the vertical ones, and Middle fits both. SetReferenceAnchor enforces this.
enum BWUIAnchorCode { kBWAnchorLeft = 1, kBWAnchorTop = 2, kBWAnchorRight = 3, kBWAnchorBottom = 4, kBWAnchorMiddle = 5 };

// Children have to come in through AddWidget or AddNode and leave through the remove methods, so
// that the side lists match the engine's tree. Entries of the widget list are cast to BWUIWidget
// without a check, so nothing else may be put into it.
class BWUIWidget : public BWUIRenderer, public BWUIEventSlot, public BWUIEventProtocol
{
public:
    // Leaves both child lists null. Until init has run, the add methods ignore their argument and
    // GetWidgetCount gives 0.
    BWUIWidget() {}
    ~BWUIWidget() override;

    static BWUIWidget* create();
    bool init() override;

    // Engine operations.
    void setScale(float s) override;
    void setScale(float sx, float sy) override;
    void setContentSize(const EMExtent& size) override { SetSize(size); }
    // Hides an engine parent that is not a widget: callers get null in that case. Code in this
    // class that needs the real parent node has to read m_parent.
    EMNode* getParent() override { return GetParentWidget(); }
    void removeChild(EMNode* child, bool cleanup) override;
    void removeChildByTag(int tag, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void draw() override;

    using BWUIRenderer::SetSize;
    // The using declaration above keeps the width and height overload visible; it calls back into
    // this one, so both forms record the configured size.
    void SetSize(const EMExtent& size) override;
    void UpdateSize() override;
    void Layout() override;

    virtual void AddWidget(BWUIWidget* widget);
    virtual void AddWidget(BWUIWidget* widget, int z);
    virtual void AddWidget(BWUIWidget* widget, int z, int tag);
    virtual void AddNode(EMNode* node);
    virtual void AddNode(EMNode* node, int z);
    virtual void AddNode(EMNode* node, int z, int tag);
    // The user values are stored and returned untouched; no layout or drawing code in this class
    // reads them.
    virtual void SetUserIntA(int v) { m_userIntA = v; }
    virtual void SetUserInt64A(int64_t v) { m_userInt64A = v; }
    virtual void SetUserIntB(int v) { m_userIntB = v; }
    virtual void SetUserInt64B(int64_t v) { m_userInt64B = v; }
    virtual void SetUserIntC(int v) { m_userIntC = v; }
    virtual void SetUserIntD(int v) { m_userIntD = v; }
    virtual void SetName(const char* name);
    void SetEnabled(bool enabled, bool updateLook, bool recursive) override;
    virtual void SetParentSize(bool on);
    virtual void SetWidthParentSize(bool on);
    virtual void SetHeightParentSize(bool on);
    virtual void SetContainer(bool on) { m_container = on; }
    virtual void SetTriggerDisableEvent(bool on) { m_triggerDisableEvent = on; }
    virtual void SetPositionType(int type);
    virtual void SetReferenceAnchor(int left, int top, int right, int bottom);
    // The single-edge setters pass the other three edges along unchanged, so they share the
    // validity check and the layout in SetReferenceAnchor. Setting several edges one at a time may
    // lay the widget out each time.
    virtual void SetReferenceAnchorLeft(int v) { SetReferenceAnchor(v, m_anchor[1], m_anchor[2], m_anchor[3]); }
    virtual void SetReferenceAnchorTop(int v) { SetReferenceAnchor(m_anchor[0], v, m_anchor[2], m_anchor[3]); }
    virtual void SetReferenceAnchorRight(int v) { SetReferenceAnchor(m_anchor[0], m_anchor[1], v, m_anchor[3]); }
    virtual void SetReferenceAnchorBottom(int v) { SetReferenceAnchor(m_anchor[0], m_anchor[1], m_anchor[2], v); }
    virtual void SetReferencePosition(float left, float top, float right, float bottom);
    // Reads the other three distances through the virtual getters, unlike the anchor setters
    // above, which read the array. A subclass that overrides a getter thus changes what is written
    // back here; the offset setters work the same way.
    virtual void SetReferencePositionLeft(float v) { SetReferencePosition(v, GetReferencePositionTop(), GetReferencePositionRight(), GetReferencePositionBottom()); }
    virtual void SetReferencePositionTop(float v) { SetReferencePosition(GetReferencePositionLeft(), v, GetReferencePositionRight(), GetReferencePositionBottom()); }
    virtual void SetReferencePositionRight(float v) { SetReferencePosition(GetReferencePositionLeft(), GetReferencePositionTop(), v, GetReferencePositionBottom()); }
    virtual void SetReferencePositionBottom(float v) { SetReferencePosition(GetReferencePositionLeft(), GetReferencePositionTop(), GetReferencePositionRight(), v); }
    virtual void SetAlign(int horizontal, int vertical);
    virtual void SetHorizontalAlign(int v) { SetAlign(v, m_vAlign); }
    virtual void SetVerticalAlign(int v) { SetAlign(m_hAlign, v); }
    virtual void SetOffset(float left, float top, float right, float bottom);
    virtual void SetOffsetLeft(float v) { SetOffset(v, GetOffsetTop(), GetOffsetRight(), GetOffsetBottom()); }
    virtual void SetOffsetTop(float v) { SetOffset(GetOffsetLeft(), v, GetOffsetRight(), GetOffsetBottom()); }
    virtual void SetOffsetRight(float v) { SetOffset(GetOffsetLeft(), GetOffsetTop(), v, GetOffsetBottom()); }
    virtual void SetOffsetBottom(float v) { SetOffset(GetOffsetLeft(), GetOffsetTop(), GetOffsetRight(), v); }
    virtual float GetReferencePositionLeft() { return m_refPos[0]; }
    virtual float GetReferencePositionTop() { return m_refPos[1]; }
    virtual float GetReferencePositionRight() { return m_refPos[2]; }
    virtual float GetReferencePositionBottom() { return m_refPos[3]; }
    virtual float GetOffsetLeft() { return m_offset[0]; }
    virtual float GetOffsetTop() { return m_offset[1]; }
    virtual float GetOffsetRight() { return m_offset[2]; }
    virtual float GetOffsetBottom() { return m_offset[3]; }
    virtual int GetUserIntC() { return m_userIntC; }
    // True only when both axes follow the parent, which is also the case in which SetSize merely
    // stores its argument.
    virtual bool IsParentSize() { return m_widthParentSize && m_heightParentSize; }
    virtual bool IsWidthParentSize() { return m_widthParentSize; }
    virtual bool IsHeightParentSize() { return m_heightParentSize; }
    virtual bool IsContainer() { return m_container; }
    virtual bool IsTriggerDisableEvent() { return m_triggerDisableEvent; }
    virtual int GetUserIntD() { return m_userIntD; }
    virtual int GetUserIntA() { return m_userIntA; }
    virtual int64_t GetUserInt64A() { return m_userInt64A; }
    virtual uint32_t GetWidgetCount() { return m_childWidgets ? m_childWidgets->count() : 0; }
    virtual int GetUserIntB() { return m_userIntB; }
    virtual int64_t GetUserInt64B() { return m_userInt64B; }
    virtual EMCoord GetWorldPosition();
    virtual BWUIWidget* GetParentWidget();
    virtual BWUIWidget* GetFirstWidget();
    virtual BWUIWidget* GetLastWidget();
    virtual BWUIWidget* HitTest(const EMCoord& worldPoint);
    // An empty hook for subclasses, called at the end of both setScale overloads.
    virtual void OnScaleChanged() {}
    virtual void LayoutRelative();
    virtual void LayoutReference();
    virtual void CopyFrom(BWUIWidget* source);
    // A hook for subclass fields, called by Clone between CopyFrom and the cloning of children.
    // The argument has the base type, so an override must check or cast it before it reads its own
    // fields.
    virtual void CopyExtraFrom(BWUIWidget*) {}
    virtual void CloneChildrenFrom(BWUIWidget* source);
    // A subclass has to override this to return its own class, otherwise Clone yields a plain
    // BWUIWidget. Returning null makes Clone return null, and CloneChildrenFrom then skips that
    // child.
    virtual BWUIWidget* CreateInstance() { return BWUIWidget::create(); }

    BWUIWidget* Clone();
    const std::string& GetName() const { return m_name; }
    BWUIWidget* GetWidgetByPath(const char* path);
    BWUIWidget* FindWidgetByName(const char* name);
    // Returns the live list, not a copy, and null before init. Changing it directly would put it
    // out of step with the engine's children; a caller that removes children while walking it
    // should walk a copy.
    EMArray* GetChildWidgets() { return m_childWidgets; }
    EMArray* GetChildNodes() { return m_childNodes; }
    // Keeps a reference to the object until another one is set or the widget is destroyed. Null
    // just drops the current one.
    void SetUserObject(EMObject* object);
    EMObject* GetUserObject() { return m_widgetUserObject; }
    int GetPositionType() const { return m_positionType; }
    int GetHorizontalAlign() const { return m_hAlign; }
    int GetVerticalAlign() const { return m_vAlign; }
    const int* GetReferenceAnchors() const { return m_anchor; }
    // The size last asked for, which can differ from GetSize when a parent flag or reference
    // anchors decide the real one.
    const EMExtent& GetConfiguredSize() const { return m_configuredSize; }
    // True when the point (world coordinates) lies in the content rectangle, edges included.
    bool ContainsWorldPoint(const EMCoord& worldPoint);

protected:
    // Only computes the size. SetSize and UpdateSize apply the result, each in its own way.
    EMExtent EffectiveSize();
    void RemoveFromLists(EMNode* child);

    std::string m_name;
    int m_positionType = kBWPositionAbsolute;
    // The value 2 centres on either axis, so a widget switched to relative mode without further
    // settings sits in the middle of its parent.
    int m_hAlign = 2;
    int m_vAlign = 2;
    // The order is left, top, right, bottom, as in m_refPos and m_offset. Each edge starts tied to
    // the parent's matching edge, so with distances of 0 a reference widget fills its parent.
    int m_anchor[4] = { kBWAnchorLeft, kBWAnchorTop, kBWAnchorRight, kBWAnchorBottom };
    EMArray* m_childWidgets = nullptr;
    EMArray* m_childNodes = nullptr;
    EMObject* m_widgetUserObject = nullptr;
    EMExtent m_configuredSize;
    // The A pair starts at -1, while the other user values start at 0.
    int m_userIntA = -1;
    int64_t m_userInt64A = -1;
    int m_userIntB = 0;
    int64_t m_userInt64B = 0;
    int m_userIntC = 0;
    int m_userIntD = 0;
    float m_refPos[4] = { 0, 0, 0, 0 };
    float m_offset[4] = { 0, 0, 0, 0 };
    // Read by EffectiveSize at each size update, so a widget with a flag set follows later changes
    // of its parent's size whenever layout reaches it.
    bool m_widthParentSize = false;
    bool m_heightParentSize = false;
    bool m_container = false;
    // Lets HitTest consider this widget even while it is disabled; otherwise a disabled widget is
    // passed over together with its children.
    bool m_triggerDisableEvent = false;
};

} // namespace brightwork
} // namespace ember
