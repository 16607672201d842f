// The account screens' title bar: white, a logo and the title as one centred group, Back on the
// left and Close on the right, a grey line along its bottom; its top corners are rounded. Main
// thread only.
#pragma once

#include "UIButton.h"
#include "UILabel.h"

class LumoNavigationTitleV : public ember::UIView
{
public:
    static LumoNavigationTitleV* create();
    ~LumoNavigationTitleV() override;
    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;

    ember::UILabel* lblTitle() const { return m_lblTitle; }
    ember::UIButton* btnBack() const { return m_btnBack; }
    ember::UIButton* btnClose() const { return m_btnClose; }
    ember::UIImageView* logo() const { return m_imgvLogo; }

private:
    LumoNavigationTitleV() = default;
    bool build();

    ember::UIImageView* m_imgvLogo = nullptr;
    int m_deviceType = 0;
    ember::UILabel* m_lblTitle = nullptr;
    ember::UIButton* m_btnBack = nullptr;
    ember::UIButton* m_btnClose = nullptr;
};
