// Core Animation's layers, drawn at once (no implicit animations): background with a corner
// radius, border, clipping to the rounded bounds, a mask (its shape clips by stencil) and
// sublayers; shape, two-colour gradient (top to bottom) and text layers. A view's layer is the
// view's own: its background and clipping are the view's. Geometry: bounds, position and anchor
// point in the superlayer's points. Main thread only.
#pragma once

#include "EMObject.h"
#include "UIBezierPath.h"
#include "UIKitBase.h"
#include "UIView.h"

#include <string>
#include <vector>

NS_EM_BEGIN

class CATransition;

class CALayer : public EMObject
{
public:
    static CALayer* layer();
    CALayer();
    ~CALayer() override;

    // The view this layer backs (null for a free layer).
    UIView* view() const { return m_view; }

    UIColor backgroundColor() const;
    void setBackgroundColor(const UIColor& c);
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float r) { m_cornerRadius = std::max(0.0f, r); }
    float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(float w) { m_borderWidth = std::max(0.0f, w); }
    const UIColor& borderColor() const { return m_borderColor; }
    void setBorderColor(const UIColor& c) { m_borderColor = c; }
    bool masksToBounds() const;
    void setMasksToBounds(bool on);
    CALayer* mask() const { return m_mask; }
    // Retained; where its shape is, the layer shows.
    void setMask(CALayer* mask);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool on) { m_hidden = on; }
    float contentsScale() const { return m_contentsScale; }
    void setContentsScale(float s) { m_contentsScale = s; }

    EMBounds bounds() const;
    void setBounds(const EMBounds& b);
    EMCoord position() const;
    void setPosition(const EMCoord& p);
    const EMCoord& anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const EMCoord& a) { m_anchorPoint = a; }
    EMBounds frame() const;
    void setFrame(const EMBounds& f);

    const std::vector<CALayer*>& sublayers() const { return m_sublayers; }
    CALayer* superlayer() const { return m_superlayer; }
    void addSublayer(CALayer* layer);
    void insertSublayerAtIndex(CALayer* layer, size_t index);
    void removeFromSuperlayer();

    // A push transition plays on this layer's view for its duration (the view is drawn shifted).
    void addAnimation(CATransition* transition, const std::string& key);
    void removeAllAnimations();
    // The offset of the running transition in points (0 when none or finished).
    EMCoord transitionOffset();

    // Toolkit drawing: a free layer at its frame inside a superlayer whose bounds lie at `origin`.
    void drawTree(UIOverlayPainter& painter, const EMCoord& superOrigin);
    void drawBackground(UIOverlayPainter& painter, const EMBounds& inRoot, const emRgbaF& colour);
    void drawSublayers(UIOverlayPainter& painter, const EMBounds& inRoot);
    void drawBorder(UIOverlayPainter& painter, const EMBounds& inRoot);
    bool pushClip(UIOverlayPainter& painter, const EMBounds& inRoot, bool clips);
    void popClip(UIOverlayPainter& painter, const EMBounds& inRoot, bool clips);
    // What the layer itself shows between its background and sublayers.
    virtual void drawContents(UIOverlayPainter& painter, const EMBounds& inRoot) {}
    // The shape this layer gives as a mask, in the layer's bounds moved to `inRoot`.
    virtual CGPath maskShape(const EMBounds& inRoot) const;

    // Made by the view for itself.
    static CALayer* layerForView(UIView* view);

private:
    UIView* m_view = nullptr;
    CALayer* m_superlayer = nullptr;
    CALayer* m_mask = nullptr;
    std::vector<CALayer*> m_sublayers;
    UIColor m_background;
    UIColor m_borderColor = UIColor::blackColor();
    EMBounds m_bounds;
    EMCoord m_position;
    EMCoord m_anchorPoint = EMCoord(0.5f, 0.5f);
    float m_cornerRadius = 0;
    float m_borderWidth = 0;
    float m_contentsScale = 1.0f;
    bool m_masksToBounds = false;
    bool m_hidden = false;
    CATransition* m_transition = nullptr;
    double m_transitionStart = -1;
    // Rounded or masked clips pushed in this pass (popped in reverse).
    int m_pushed = 0;
    CGPath m_clipShapes[2];
};

class CAShapeLayer : public CALayer
{
public:
    static CAShapeLayer* layer();
    // The path in the layer's bounds (copied).
    void setPath(const CGPath& path) { m_path = path; }
    void setPath(UIBezierPath* path) { m_path = path ? path->CGPathValue() : CGPath(); }
    const CGPath& path() const { return m_path; }
    // Null fill: none (the default fill is black, as the platform's).
    const UIColor& fillColor() const { return m_fill; }
    void setFillColor(const UIColor& c) { m_fill = c; }
    const UIColor& strokeColor() const { return m_stroke; }
    void setStrokeColor(const UIColor& c) { m_stroke = c; }
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float w) { m_lineWidth = w; }

    void drawContents(UIOverlayPainter& painter, const EMBounds& inRoot) override;
    CGPath maskShape(const EMBounds& inRoot) const override;

private:
    CGPath m_path;
    UIColor m_fill = UIColor::blackColor();
    UIColor m_stroke = UIColor::clearColor();
    float m_lineWidth = 1.0f;
};

class CAGradientLayer : public CALayer
{
public:
    static CAGradientLayer* layer();
    // The first colour at the top edge, the second at the bottom edge.
    void setColors(const UIColor& top, const UIColor& bottom) { m_top = top; m_bottom = bottom; m_hasColors = true; }
    void drawContents(UIOverlayPainter& painter, const EMBounds& inRoot) override;

private:
    UIColor m_top;
    UIColor m_bottom;
    bool m_hasColors = false;
};

class CATextLayer : public CALayer
{
public:
    static CATextLayer* layer();
    const std::string& string() const { return m_string; }
    void setString(const std::string& s) { m_string = s; }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float s) { m_fontSize = s; }
    const UIColor& foregroundColor() const { return m_colour; }
    void setForegroundColor(const UIColor& c) { m_colour = c; }
    // Drawn top left in the system font, wrapped at the bounds' width.
    void drawContents(UIOverlayPainter& painter, const EMBounds& inRoot) override;

private:
    std::string m_string;
    float m_fontSize = 36.0f;
    UIColor m_colour = UIColor::whiteColor();
    UIOverlayText m_bitmap;
};

// Push transitions: the layer's view slides in from one side over the duration, on the frame clock.
class CATransition : public EMObject
{
public:
    static CATransition* animation();
    enum Subtype { kFromLeft = 0, kFromRight = 1 };
    // Only the push type is drawn.
    void setType(const std::string& type) { m_type = type; }
    const std::string& type() const { return m_type; }
    void setSubtype(int subtype) { m_subtype = subtype; }
    int subtype() const { return m_subtype; }
    void setDuration(float seconds) { m_duration = seconds; }
    float duration() const { return m_duration; }

private:
    std::string m_type = "push";
    int m_subtype = kFromRight;
    float m_duration = 0.3f;
};

extern const char* const kCATransitionPush;

// Implicit animations are not made, so there is nothing to disable.
class CATransaction
{
public:
    static void begin() {}
    static void commit() {}
    static void setDisableActions(bool) {}
};

NS_EM_END
