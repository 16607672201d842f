// A button clipped to a rectangle with some corners rounded and outlined by a thin grey line (the
// login view's tabs). Main thread only.
#pragma once

#include "UIButton.h"

namespace ember {
class CAShapeLayer;
}

class LumoRoundCornerButton : public ember::UIButton
{
public:
    // Corner bits: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
    static LumoRoundCornerButton* buttonWithRoundingCorners(unsigned corners, float radius);
    ~LumoRoundCornerButton() override;
    void layoutSubviews() override;

    unsigned cornerFlag() const { return m_cornerFlag; }
    float radius() const { return m_radius; }
    ember::CAShapeLayer* outline() const { return m_subLayer; }

private:
    LumoRoundCornerButton() = default;
    bool build(const ember::EMBounds& frame);

    unsigned m_cornerFlag = 0;
    float m_radius = 0;
    ember::CAShapeLayer* m_subLayer = nullptr;
};
