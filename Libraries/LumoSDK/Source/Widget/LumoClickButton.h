// The SDK's flat action button: a coloured face that rests a few points off a darker band of the
// same shape and sinks onto it while the finger is down. The face and its title are layers drawn
// at the last layout pass; `backgroundColor` colours the face only, `shadowColor` the band (the
// button's own layer). The platform button hears a touch only when it ends, so its actions fire on
// release inside. Main thread only.
#pragma once

#include <string>

#include "UIButton.h"

namespace ember {
class CALayer;
class CATextLayer;
} // namespace ember

class LumoClickButton : public ember::UIButton
{
public:
    // Directions of the resting offset.
    enum OffType { kRight = 0, kLeft = 1, kDown = 2, kUp = 3, kNone = 4 };

    static LumoClickButton* create(const ember::EMBounds& frame);
    // The two presets the SDK's views use (offset 3 upwards, corner radius 4).
    void applyBluePreset();
    void applyRedPreset();
    ~LumoClickButton() override;

    void layoutSubviews() override;
    void touchesBegan(ember::UITouch* touch, ember::UIEvent* event) override;
    void touchesMoved(ember::UITouch* touch, ember::UIEvent* event) override;
    void touchesEnded(ember::UITouch* touch, ember::UIEvent* event) override;
    void touchesCancelled(ember::UITouch* touch, ember::UIEvent* event) override;

    int offtype() const { return m_offtype; }
    void setOfftype(int type) { m_offtype = type; }
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    float font() const { return m_font; }
    void setFont(float size) { m_font = size; }
    const ember::UIColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const ember::UIColor& colour) { m_backgroundColor = colour; }
    const ember::UIColor& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const ember::UIColor& colour) { m_shadowColor = colour; }
    float offset() const { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius) { m_cornerRadius = radius; }

    ember::CALayer* face() const { return m_shape; }
    ember::CATextLayer* textLayer() const { return m_textLayer; }
    const ember::EMCoord& restingPoint() const { return m_move_point; }

private:
    LumoClickButton() = default;
    bool build(const ember::EMBounds& frame);

    ember::CALayer* m_shape = nullptr;
    ember::EMCoord m_move_point = ember::EMCoord(0, 0);
    ember::CATextLayer* m_textLayer = nullptr;
    int m_offtype = kNone;
    std::string m_title;
    float m_font = 17;
    ember::UIColor m_backgroundColor = ember::UIColor::clearColor();
    ember::UIColor m_shadowColor = ember::UIColor::clearColor();
    float m_offset = 0;
    float m_cornerRadius = 0;
};
