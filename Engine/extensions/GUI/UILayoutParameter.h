// How a widget asks its container to place it: a margin, and per layout kind a parameter (a gravity
// across a linear layout's line, or an align relative to the container or to a named sibling).
// A widget keeps one parameter per kind. Main thread only.
#pragma once

#include <string>

#include "EMObject.h"

NS_EM_BEGIN
namespace gui {

struct Margin
{
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool equals(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

enum LayoutParameterType {
    LayoutParameterNone = 0,
    LayoutParameterLinear = 1,
    LayoutParameterRelative = 2,
};

enum LinearGravity {
    LinearGravityNone = 0,
    LinearGravityLeft = 1,
    LinearGravityTop = 2,
    LinearGravityRight = 3,
    LinearGravityBottom = 4,
    LinearGravityCenterVertical = 5,
    LinearGravityCenterHorizontal = 6,
};

// Fixed underlying type: an align a file gives outside 0-21 survives in the parameter, and the
// layout places that child at (0, 0).
enum RelativeAlign : int {
    RelativeAlignNone = 0,
    RelativeAlignParentTopLeft = 1,
    RelativeAlignParentTopCenterHorizontal = 2,
    RelativeAlignParentTopRight = 3,
    RelativeAlignParentLeftCenterVertical = 4,
    RelativeAlignCenterInParent = 5,
    RelativeAlignParentRightCenterVertical = 6,
    RelativeAlignParentLeftBottom = 7,
    RelativeAlignParentBottomCenterHorizontal = 8,
    RelativeAlignParentRightBottom = 9,
    RelativeAlignAboveLeft = 10,
    RelativeAlignAboveCenter = 11,
    RelativeAlignAboveRight = 12,
    RelativeAlignLeftOfTop = 13,
    RelativeAlignLeftOfCenter = 14,
    RelativeAlignLeftOfBottom = 15,
    RelativeAlignRightOfTop = 16,
    RelativeAlignRightOfCenter = 17,
    RelativeAlignRightOfBottom = 18,
    RelativeAlignBelowLeft = 19,
    RelativeAlignBelowCenter = 20,
    RelativeAlignBelowRight = 21,
};

class LayoutParameter : public EMObject
{
public:
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    // The parameter's kind (LayoutParameterType), the key a widget keeps it under.
    LayoutParameterType getLayoutType() const { return m_layoutParameterType; }

protected:
    Margin m_margin;
    LayoutParameterType m_layoutParameterType = LayoutParameterNone;
};

class LinearLayoutParameter : public LayoutParameter
{
public:
    LinearLayoutParameter() { m_layoutParameterType = LayoutParameterLinear; }
    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { m_gravity = gravity; }
    LinearGravity getGravity() const { return m_gravity; }

private:
    LinearGravity m_gravity = LinearGravityNone;
};

class RelativeLayoutParameter : public LayoutParameter
{
public:
    RelativeLayoutParameter() { m_layoutParameterType = LayoutParameterRelative; }
    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { m_align = align; }
    RelativeAlign getAlign() const { return m_align; }
    void setRelativeToWidgetName(const char* name) { m_relativeWidgetName = name ? name : ""; }
    const std::string& getRelativeToWidgetName() const { return m_relativeWidgetName; }
    void setRelativeName(const char* name) { m_relativeLayoutName = name ? name : ""; }
    const std::string& getRelativeName() const { return m_relativeLayoutName; }

    // Working flag of the relative layout pass.
    void setPlaced(bool placed) { m_put = placed; }
    bool isPlaced() const { return m_put; }

private:
    RelativeAlign m_align = RelativeAlignNone;
    std::string m_relativeWidgetName;
    std::string m_relativeLayoutName;
    bool m_put = false;
};

} // namespace gui
NS_EM_END
