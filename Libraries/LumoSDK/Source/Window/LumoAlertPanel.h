// What the action alert and the text alert share: the dimmed cover, the panel (white title band
// over a (238, 238, 238) body with a (209, 209, 209) line between), its title, and the left and right
// buttons with their arrangement. Main thread only.
#pragma once

#include "LumoClickButton.h"
#include "UILabel.h"

class LumoAlertPanel : public ember::UIView
{
public:
    ~LumoAlertPanel() override;
    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;

    const ember::EMBounds& containerFrame() const { return m_containerFrame; }
    ember::UILabel* lblTitle() const { return m_lblTitle; }
    LumoClickButton* btnLeft() const { return m_btnLeft; }
    LumoClickButton* btnRight() const { return m_btnRight; }

protected:
    LumoAlertPanel() = default;
    // The common look; the text alert raises its phone panel by 20 points.
    bool buildPanel(float phoneRaise);
    // The alert's own views, after the panel and title are placed (device kind 1 or 2).
    virtual void layoutOwnViews(bool pad) {}

    ember::EMBounds m_containerFrame;
    ember::UILabel* m_lblTitle = nullptr;
    LumoClickButton* m_btnLeft = nullptr;
    LumoClickButton* m_btnRight = nullptr;

private:
    float m_phoneRaise = 0;
};
