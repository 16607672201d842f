/*
 * Keeps a widget tree in step with the engine's node tree and lays it out, searches it and copies
 * it. A child is attached to the engine node and also recorded in a widget list or a plain node
 * list, both made by init, so init has to succeed before anything is added. Layout runs from
 * parent to child: a widget settles its own place and size, then asks its child widgets to do the
 * same against that size. Hit tests, name lookups and cloning walk the widget list, whose order
 * follows the engine's child order after sorting.
 */
#include "BWUIWidget.h"

#include <cmath>
#include <cstring>

#include "BWUIInputManager.h"
#include "BWUISystem.h"
#include "EMDrawingPrimitives.h"

namespace ember {
namespace brightwork {

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent. When init fails the half-built object is deleted and null is returned.
BWUIWidget* BWUIWidget::create()
{
    BWUIWidget* w = new BWUIWidget();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

bool BWUIWidget::init()
{
    if (!EMNodeRGBA::init()) {
        return false;
    }
    // The null tests here and below let init run again without losing lists that already hold
    // children.
    if (!m_childWidgets) {
        m_childWidgets = new EMArray();
        m_childWidgets->init();
    }
    if (!m_childNodes) {
        m_childNodes = new EMArray();
        m_childNodes->init();
    }
    return true;
}

BWUIWidget::~BWUIWidget()
{
    // Neither the held touch nor a screen's capture owns the widget: both would dangle.
    if (BWUIInputManager::HasInstance()) {
        BWUIInputManager::GetInstance()->ForgetWidget(this);
    }
    if (BWUISystem::HasInstance()) {
        BWUISystem::GetInstance()->ForgetWidget(this);
    }
    for (EMArray* list : { m_childWidgets, m_childNodes }) {
        if (!list) {
            continue;
        }
        // removeChild shortens the list being walked, so the loop runs over a copy. With a, b, c
        // in the list, removing index 0 moves b to index 0 while the counter goes on to 1, and b
        // would be missed.
        std::vector<EMNode*> copy;
        for (uint32_t i = 0; i < list->count(); ++i) {
            copy.push_back(static_cast<EMNode*>(list->objectAtIndex(i)));
        }
        for (EMNode* n : copy) {
            // Inside a destructor the call resolves to this class's removeChild, since the
            // subclass parts are already gone.
            removeChild(n, true);
        }
    }
    // The lists are released only after the loop, because removeChild still reads them through
    // RemoveFromLists.
    EM_SAFE_RELEASE(m_childWidgets);
    EM_SAFE_RELEASE(m_childNodes);
    EM_SAFE_RELEASE(m_widgetUserObject);
}

void BWUIWidget::setScale(float s)
{
    BWUIRenderer::setScale(s);
    // The hook runs after the engine has stored the scale, so an override sees the new value. It
    // runs on each call, even when the scale is the same as before.
    OnScaleChanged();
}

void BWUIWidget::setScale(float sx, float sy)
{
    BWUIRenderer::setScale(sx, sy);
    OnScaleChanged();
}

// The caller does not say which kind of child it has, so both lists are tried. A node that is in
// neither is left alone.
void BWUIWidget::RemoveFromLists(EMNode* child)
{
    if (m_childWidgets && m_childWidgets->containsObject(child)) {
        m_childWidgets->removeObject(child);
    }
    if (m_childNodes && m_childNodes->containsObject(child)) {
        m_childNodes->removeObject(child);
    }
}

// The other removal methods and the destructor come through here, which keeps the side lists in
// step with the engine's children. A new way of removing children should do the same.
void BWUIWidget::removeChild(EMNode* child, bool cleanup)
{
    if (!child) {
        return;
    }
    // Keep the child alive across both removals: the lists may hold the last references.
    child->retain();
    BWUIRenderer::removeChild(child, cleanup);
    RemoveFromLists(child);
    child->release();
}

void BWUIWidget::removeChildByTag(int tag, bool cleanup)
{
    // The tag -1 is turned away before the lookup, so children that carry it cannot be removed by
    // tag.
    if (tag == -1) {
        return;
    }
    if (EMNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

// Removes the recorded children one by one through the virtual removeChild, so a subclass override
// sees each of them.
void BWUIWidget::removeAllChildrenWithCleanup(bool cleanup)
{
    for (EMArray* list : { m_childWidgets, m_childNodes }) {
        if (!list) {
            continue;
        }
        std::vector<EMNode*> copy;
        for (uint32_t i = 0; i < list->count(); ++i) {
            copy.push_back(static_cast<EMNode*>(list->objectAtIndex(i)));
        }
        for (EMNode* n : copy) {
            removeChild(n, cleanup);
        }
        list->removeAllObjects();
    }
}

// Repeats the engine's ordering on the widget list with an insertion sort: lower z first, then
// earlier arrival. For z values 0, 5, 3 the last item moves past 5, stops at 0, and the list
// becomes 0, 3, 5. HitTest depends on this order to find the topmost widget first.
void BWUIWidget::sortAllChildren()
{
    // Read before the base call, which may clear the flag; a later read could then skip the sort
    // of the widget list.
    const bool dirty = m_reorderChildDirty;
    BWUIRenderer::sortAllChildren();
    if (!dirty || !m_childWidgets) {
        return;
    }
    // The pointers are moved directly in the array's storage, so no item is added or removed and
    // no reference count changes.
    emArray* data = m_childWidgets->getData();
    EMObject** items = data->items;
    const int length = int(data->count);
    for (int i = 1; i < length; ++i) {
        EMNode* tmp = static_cast<EMNode*>(items[i]);
        int j = i - 1;
        while (j >= 0) {
            EMNode* other = static_cast<EMNode*>(items[j]);
            const bool before = tmp->getZOrder() < other->getZOrder() ||
                                (tmp->getZOrder() == other->getZOrder() && tmp->getOrderOfArrival() < other->getOrderOfArrival());
            if (!before) {
                break;
            }
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = tmp;
    }
}

void BWUIWidget::draw()
{
    BWUIRenderer::draw();
    // HasInstance is asked first, so drawing does not call GetInstance when there is no system.
    // The red outline is in local coordinates and follows the base draw, so it lies over the
    // widget's own background.
    if (BWUISystem::HasInstance() && BWUISystem::GetInstance()->IsShowUIDebugInfo()) {
        const float w = m_contentSize.width;
        const float h = m_contentSize.height;
        const EMCoord pts[4] = { EMCoord(0, 0), EMCoord(w, 0), EMCoord(w, h), EMCoord(0, h) };
        emDrawColor4B(255, 0, 0, 255);
        emDrawPoly(pts, 4, true);
    }
}

// Reuses the z order and tag the widget already carries. CloneChildrenFrom relies on this to keep
// both values on copied children.
void BWUIWidget::AddWidget(BWUIWidget* widget)
{
    if (widget) {
        AddWidget(widget, widget->getZOrder(), widget->getTag());
    }
}

void BWUIWidget::AddWidget(BWUIWidget* widget, int z)
{
    if (widget) {
        AddWidget(widget, z, widget->getTag());
    }
}

// The shorter overloads end here. A null widget, or a call before init has made the list, does
// nothing at all. This body does not lay the child out, so a relative or reference child is placed
// when a later layout reaches it.
void BWUIWidget::AddWidget(BWUIWidget* widget, int z, int tag)
{
    if (!widget || !m_childWidgets) {
        return;
    }
    // The engine's own operation: subclasses' addChild overrides are not meant for widgets.
    EMNode::addChild(widget, z, tag);
    m_childWidgets->addObject(widget);
}

void BWUIWidget::AddNode(EMNode* node)
{
    if (node) {
        AddNode(node, node->getZOrder(), node->getTag());
    }
}

void BWUIWidget::AddNode(EMNode* node, int z)
{
    if (node) {
        AddNode(node, z, node->getTag());
    }
}

// Works like AddWidget but records the node in the other list. Nodes added here are drawn as
// engine children, yet layout, hit tests, name lookup, recursive enabling and cloning do not visit
// them.
void BWUIWidget::AddNode(EMNode* node, int z, int tag)
{
    if (!node || !m_childNodes) {
        return;
    }
    EMNode::addChild(node, z, tag);
    m_childNodes->addObject(node);
}

// Null or empty text keeps the present name, so a name can be replaced but not cleared. Copying
// from an unnamed widget therefore leaves the target's name as it was.
void BWUIWidget::SetName(const char* name)
{
    if (name && *name) {
        m_name = name;
    }
}

void BWUIWidget::SetUserObject(EMObject* object)
{
    // The new object is retained before the old one is released. If both are the same object and
    // this is its last reference, the other order would destroy it before it is stored.
    if (object) {
        object->retain();
    }
    EM_SAFE_RELEASE(m_widgetUserObject);
    m_widgetUserObject = object;
}

// When the enabled bit already has the wanted value nothing happens, and the children are not
// visited either. Each child makes the same test on its own, so the recursion stops at a widget
// that is already in the wanted state.
void BWUIWidget::SetEnabled(bool enabled, bool updateLook, bool recursive)
{
    if (!SetStatusFlag(kBWUIStatusEnabled, enabled)) {
        return;
    }
    // Look 0 is used for enabled and look 2 for disabled. The look changes even when updateLook is
    // false; that flag governs only the shader.
    SetLook(enabled ? 0 : 2);
    if (updateLook) {
        if (enabled) {
            ApplyNormalShader();
        } else {
            ApplyGrayShader();
        }
    }
    if (recursive && m_childWidgets) {
        for (uint32_t i = 0; i < m_childWidgets->count(); ++i) {
            static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(i))->SetEnabled(enabled, updateLook, true);
        }
    }
}

// Null when there is no parent and also when the engine parent is not a widget. The layout methods
// treat both cases alike and do nothing.
BWUIWidget* BWUIWidget::GetParentWidget()
{
    return dynamic_cast<BWUIWidget*>(m_parent);
}

BWUIWidget* BWUIWidget::GetFirstWidget()
{
    return GetWidgetCount() ? static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(0)) : nullptr;
}

BWUIWidget* BWUIWidget::GetLastWidget()
{
    // The count is unsigned, so the test for zero also keeps count() - 1 from wrapping round to a
    // huge index.
    return GetWidgetCount() ? static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(m_childWidgets->count() - 1)) : nullptr;
}

EMCoord BWUIWidget::GetWorldPosition()
{
    BWUIWidget* parent = GetParentWidget();
    // m_position is in the parent's space, so the parent does the conversion. Without a parent
    // widget the result is (0, 0), not the local position.
    return parent ? parent->convertToWorldSpace(m_position) : EMCoord(0, 0);
}

// Replaces an axis of the configured size with the parent's where its flag is set. Configured 100
// by 40 with only the width flag, inside a parent of 320 by 480, gives 320 by 40. Without a parent
// widget the configured size stands.
EMExtent BWUIWidget::EffectiveSize()
{
    EMExtent size = m_configuredSize;
    if (BWUIWidget* parent = GetParentWidget()) {
        if (m_widthParentSize) {
            size.width = parent->getContentSize().width;
        }
        if (m_heightParentSize) {
            size.height = parent->getContentSize().height;
        }
    }
    return size;
}

void BWUIWidget::SetSize(const EMExtent& size)
{
    // The request is stored before the early return, so it is not lost while the real size comes
    // from the anchors or the parent. SetPositionType uses it when the widget goes back to
    // absolute.
    m_configuredSize = size;
    if (m_positionType == kBWPositionReference || (m_widthParentSize && m_heightParentSize)) {
        return;
    }
    BWUIRenderer::SetSize(EffectiveSize());
}

void BWUIWidget::UpdateSize()
{
    if (m_positionType != kBWPositionReference) {
        // Calls the engine's setter by name. The overridden setContentSize leads to SetSize, which
        // would overwrite the configured size with the derived one. Reference widgets are left out
        // because LayoutReference sets their size.
        EMNodeRGBA::setContentSize(EffectiveSize());
    }
    if (m_childWidgets) {
        for (uint32_t i = 0; i < m_childWidgets->count(); ++i) {
            // The widget's own size has to be settled before this loop, since each child reads it
            // as its parent size. Layout in turn calls the child's UpdateSize, which carries the
            // pass down the tree.
            static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(i))->Layout();
        }
    }
    BWUIRenderer::UpdateSize();
}

void BWUIWidget::Layout()
{
    // Both calls are safe to make in a row because each returns unless the position type is its
    // own, so at most one of them acts.
    LayoutRelative();
    LayoutReference();
    UpdateSize();
}

void BWUIWidget::SetParentSize(bool on)
{
    m_widthParentSize = on;
    m_heightParentSize = on;
    UpdateSize();
}

void BWUIWidget::SetWidthParentSize(bool on)
{
    m_widthParentSize = on;
    UpdateSize();
}

void BWUIWidget::SetHeightParentSize(bool on)
{
    m_heightParentSize = on;
    UpdateSize();
}

void BWUIWidget::SetPositionType(int type)
{
    if (type == m_positionType) {
        return;
    }
    // The type is stored before the layout calls, because they test it and would otherwise return
    // at once. Going absolute brings back the configured size but leaves the position where the
    // last layout put it.
    m_positionType = type;
    if (type == kBWPositionAbsolute) {
        BWUIRenderer::SetSize(m_configuredSize);
    } else if (type == kBWPositionRelative) {
        LayoutRelative();
    } else if (type == kBWPositionReference) {
        LayoutReference();
    }
}

// Each edge is checked on its own, and a code that does not fit its axis keeps the old value. From
// the defaults 1, 2, 3, 4 a call with 3, 1, 3, 4 changes only the left edge, since 1 is no
// vertical code. Layout runs once, and only if some edge changed.
void BWUIWidget::SetReferenceAnchor(int left, int top, int right, int bottom)
{
    auto horizontal = [](int c) { return c == kBWAnchorLeft || c == kBWAnchorRight || c == kBWAnchorMiddle; };
    auto vertical = [](int c) { return c == kBWAnchorTop || c == kBWAnchorBottom || c == kBWAnchorMiddle; };
    const int codes[4] = { left, top, right, bottom };
    bool taken = false;
    for (int i = 0; i < 4; ++i) {
        const bool valid = (i % 2 == 0) ? horizontal(codes[i]) : vertical(codes[i]);
        if (valid && codes[i] != m_anchor[i]) {
            m_anchor[i] = codes[i];
            taken = true;
        }
    }
    if (taken) {
        LayoutReference();
    }
}

void BWUIWidget::SetReferencePosition(float left, float top, float right, float bottom)
{
    m_refPos[0] = left;
    m_refPos[1] = top;
    m_refPos[2] = right;
    m_refPos[3] = bottom;
    // Does nothing unless the widget is in reference mode with a parent widget, so the distances
    // may be set in advance.
    LayoutReference();
}

void BWUIWidget::SetAlign(int horizontal, int vertical)
{
    if (horizontal == m_hAlign && vertical == m_vAlign) {
        return;
    }
    m_hAlign = horizontal;
    m_vAlign = vertical;
    LayoutRelative();
}

void BWUIWidget::SetOffset(float left, float top, float right, float bottom)
{
    m_offset[0] = left;
    m_offset[1] = top;
    m_offset[2] = right;
    m_offset[3] = bottom;
    LayoutRelative();
}

// Finds the anchor point's position from the alignment and then adds the offsets. With parent 200
// by 100, widget 50 by 20, anchor (0.5, 0.5), alignments 2 and 1, the start is x = 75 + 25 = 100
// and y = 80 + 10 = 90. A left offset of 10 and a top offset of 5 then give (110, 85).
void BWUIWidget::LayoutRelative()
{
    BWUIWidget* parent = GetParentWidget();
    if (m_positionType != kBWPositionRelative || !parent) {
        return;
    }
    const EMExtent& P = parent->getContentSize();
    const EMExtent& S = m_contentSize;
    const EMCoord& A = m_anchorPoint;
    float x = m_position.x;
    float y = m_position.y;
    switch (m_hAlign) {
    case 1: x = S.width * A.x; break;
    case 2: x = (P.width - S.width) * 0.5f + S.width * A.x; break;
    case 3: x = P.width - S.width + S.width * A.x; break;
    default: break;
    }
    // The y axis points up, so code 1 puts the widget at the top and code 3 at the bottom. Adding
    // S times A turns the lower-left corner into the anchor point's position.
    switch (m_vAlign) {
    case 1: y = P.height - S.height + S.height * A.y; break;
    case 2: y = (P.height - S.height) * 0.5f + S.height * A.y; break;
    case 3: y = S.height * A.y; break;
    default: break;
    }
    // A positive offset pushes the widget away from the edge it is named after: left moves it
    // right, and top moves it down.
    x += m_offset[0] - m_offset[2];
    y += m_offset[3] - m_offset[1];
    // Straight to the engine's position, past any override of setPosition.
    EMNode::setPosition(EMCoord(x, y));
}

// Turns the four edge distances into parent coordinates, then into size and position. With parent
// 320 by 480, default anchors and distances 10, 20, 30, 40, the edges are xL 10, yT 460, xR 290,
// yB 40. The size is 280 by 420, and an anchor of (0.5, 0.5) lands at (150, 250).
void BWUIWidget::LayoutReference()
{
    BWUIWidget* parent = GetParentWidget();
    if (m_positionType != kBWPositionReference || !parent) {
        return;
    }
    const EMExtent& P = parent->getContentSize();
    const float* r = m_refPos;
    float xL = 0, yT = 0, xR = 0, yB = 0;
    switch (m_anchor[0]) {
    case kBWAnchorLeft: xL = r[0]; break;
    case kBWAnchorRight: xL = P.width - r[0]; break;
    // With the middle code positive distances run outwards from the centre on each side, so 50 on
    // the left and 50 on the right make a centred widget 100 wide.
    case kBWAnchorMiddle: xL = P.width * 0.5f - r[0]; break;
    default: break;
    }
    switch (m_anchor[1]) {
    case kBWAnchorTop: yT = P.height - r[1]; break;
    case kBWAnchorBottom: yT = r[1]; break;
    case kBWAnchorMiddle: yT = P.height * 0.5f + r[1]; break;
    default: break;
    }
    switch (m_anchor[2]) {
    case kBWAnchorLeft: xR = r[2]; break;
    case kBWAnchorRight: xR = P.width - r[2]; break;
    case kBWAnchorMiddle: xR = P.width * 0.5f + r[2]; break;
    default: break;
    }
    switch (m_anchor[3]) {
    case kBWAnchorTop: yB = P.height - r[3]; break;
    case kBWAnchorBottom: yB = r[3]; break;
    case kBWAnchorMiddle: yB = P.height * 0.5f - r[3]; break;
    default: break;
    }
    const EMExtent size(std::fabs(xR - xL), std::fabs(yT - yB));
    // Goes past this class's SetSize, which would store the derived size as the configured one and
    // then return without applying it.
    BWUIRenderer::SetSize(size);
    EMNode::setPosition(EMCoord(xL + size.width * m_anchorPoint.x, yB + size.height * m_anchorPoint.y));
}

bool BWUIWidget::ContainsWorldPoint(const EMCoord& worldPoint)
{
    // The point is moved into the widget's own space, so the plain rectangle test holds for scaled
    // and rotated widgets too.
    const EMCoord p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.y >= 0 && p.x <= m_contentSize.width && p.y <= m_contentSize.height;
}

// Looks for the topmost descendant that takes the point and never returns this widget itself. A
// point outside this widget ends the search, so a child that sticks out of its parent is not hit
// there.
BWUIWidget* BWUIWidget::HitTest(const EMCoord& worldPoint)
{
    if (!ContainsWorldPoint(worldPoint) || !m_childWidgets) {
        return nullptr;
    }
    // Runs backwards because later entries are drawn above earlier ones.
    for (int i = int(m_childWidgets->count()) - 1; i >= 0; --i) {
        BWUIWidget* child = static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(uint32_t(i)));
        if (!child->IsVisible() || !child->ContainsWorldPoint(worldPoint) ||
            !(child->IsEnabled() || child->IsTriggerDisableEvent())) {
            continue;
        }
        // An intercepting child is not searched, so it can take the touch ahead of its own
        // children. If a searched child yields no hit, it may still accept the point itself, and
        // failing that the siblings below are tried.
        if (child->GetWidgetCount() > 0 && !child->IsInterceptEvent()) {
            if (BWUIWidget* hit = child->HitTest(worldPoint)) {
                return hit;
            }
        }
        if (child->IsAcceptEvent()) {
            return child;
        }
    }
    return nullptr;
}

static BWUIWidget* FindDirectChild(BWUIWidget* w, const char* name, size_t len)
{
    EMArray* list = w->GetChildWidgets();
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        BWUIWidget* c = static_cast<BWUIWidget*>(list->objectAtIndex(i));
        // Compares by length because a path segment is not null-terminated: it points into the
        // middle of the path text.
        if (c->GetName().size() == len && std::memcmp(c->GetName().data(), name, len) == 0) {
            return c;
        }
    }
    return nullptr;
}

BWUIWidget* BWUIWidget::GetWidgetByPath(const char* path)
{
    if (!path || GetWidgetCount() == 0) {
        return nullptr;
    }
    const char* slash = std::strchr(path, '/');
    // Without a slash, or with one in front, the whole text is taken as one child name, so "/a"
    // looks for a child named "/a".
    if (!slash || slash == path) {
        return FindDirectChild(this, path, std::strlen(path));
    }
    BWUIWidget* current = this;
    const char* seg = path;
    while (true) {
        const char* end = std::strchr(seg, '/');
        const size_t len = end ? size_t(end - seg) : std::strlen(seg);
        current = FindDirectChild(current, seg, len);
        if (!current) {
            return nullptr;
        }
        // A trailing slash is accepted, so "a/b/" finds the same widget as "a/b".
        if (!end || end[1] == '\0') {
            return current;
        }
        seg = end + 1;
    }
}

// Searches depth first and does not test this widget. A match deep inside an early child wins over
// a direct child that comes later in the list.
BWUIWidget* BWUIWidget::FindWidgetByName(const char* name)
{
    if (!name || !m_childWidgets) {
        return nullptr;
    }
    for (uint32_t i = 0; i < m_childWidgets->count(); ++i) {
        BWUIWidget* c = static_cast<BWUIWidget*>(m_childWidgets->objectAtIndex(i));
        if (c->GetName() == name) {
            return c;
        }
        if (BWUIWidget* hit = c->FindWidgetByName(name)) {
            return hit;
        }
    }
    return nullptr;
}

// Copies through the virtual setters, so subclasses take part. User numbers, the user object and
// children are not copied here.
void BWUIWidget::CopyFrom(BWUIWidget* s)
{
    if (!s) {
        return;
    }
    SetName(s->GetName().c_str());
    SetVisible(s->IsVisible());
    SetEnabled(s->IsEnabled(), true, true);
    SetClip(s->IsClip());
    SetAcceptEvent(s->IsAcceptEvent());
    SetInterceptEvent(s->IsInterceptEvent());
    SetThroughEvent(s->IsThroughEvent());
    SetInitiativeTriggerEvent(s->IsInitiativeTriggerEvent());
    SetContainer(s->IsContainer());
    SetTriggerDisableEvent(s->IsTriggerDisableEvent());
    SetWidthParentSize(s->IsWidthParentSize());
    SetHeightParentSize(s->IsHeightParentSize());

    setAnchorPoint(s->getAnchorPoint());
    setZOrder(s->getZOrder());
    setTag(s->getTag());
    setScale(s->getScale());
    // Set after the uniform scale so that unequal x and y scales survive; the rotation pair below
    // is repeated for the same reason.
    setScaleX(s->getScaleX());
    setScaleY(s->getScaleY());
    setRotation(s->getRotation());
    setRotationX(s->getRotationX());
    setRotationY(s->getRotationY());
    setCascadeColorEnabled(s->isCascadeColorEnabled());
    setCascadeOpacityEnabled(s->isCascadeOpacityEnabled());
    setPosition(s->getPosition());

    // The source's present size becomes the copy's configured size, even if the source got it from
    // its parent or its anchors.
    SetSize(s->getContentSize());
    SetAlign(s->m_hAlign, s->m_vAlign);
    SetOffset(s->m_offset[0], s->m_offset[1], s->m_offset[2], s->m_offset[3]);
    SetReferenceAnchor(s->m_anchor[0], s->m_anchor[1], s->m_anchor[2], s->m_anchor[3]);
    SetReferencePosition(s->m_refPos[0], s->m_refPos[1], s->m_refPos[2], s->m_refPos[3]);
    SetPositionType(s->m_positionType);
    SetClipType(s->GetClipType());

    for (int look = 0; look < 3; ++look) {
        SetSingleSpriteImage(s->m_singleState.GetImage(look).c_str(), look);
    }
    for (int look = 0; look < 3; ++look) {
        SetNineSprite(s->m_nineState.GetImage(look).c_str(), s->m_nineState.GetCapInsets(look), look);
    }
    for (int look = 0; look < 3; ++look) {
        SetColor(s->m_colorState.GetColor(look), look);
    }
    for (int look = 0; look < 3; ++look) {
        SetColorBlendFunc(s->m_colorState.GetBlendFunc(look), look);
    }
    for (int look = 0; look < 3; ++look) {
        SetGradientColors(s->m_gradientState.GetStartColor(look), s->m_gradientState.GetEndColor(look), look);
    }
    for (int look = 0; look < 3; ++look) {
        SetGradientBlendFunc(s->m_gradientState.GetBlendFunc(look), look);
    }
    SetAutoSize(s->IsAutoSize());
    // Render type and look come last, once the images, colours and insets they draw on have been
    // stored.
    SetRenderType(s->GetRenderType());
    SetLook(s->GetLook());
}

void BWUIWidget::CloneChildrenFrom(BWUIWidget* s)
{
    if (!s || !s->m_childWidgets) {
        return;
    }
    for (uint32_t i = 0; i < s->m_childWidgets->count(); ++i) {
        BWUIWidget* child = static_cast<BWUIWidget*>(s->m_childWidgets->objectAtIndex(i));
        if (BWUIWidget* copy = child->Clone()) {
            AddWidget(copy);
        }
    }
}

BWUIWidget* BWUIWidget::Clone()
{
    // CreateInstance decides the class of the copy. Own values come first, then the subclass
    // extras, then the children, so the extras step runs before the copy has any cloned children.
    BWUIWidget* w = CreateInstance();
    if (!w) {
        return nullptr;
    }
    w->CopyFrom(this);
    w->CopyExtraFrom(this);
    w->CloneChildrenFrom(this);
    return w;
}

} // namespace brightwork
} // namespace ember
