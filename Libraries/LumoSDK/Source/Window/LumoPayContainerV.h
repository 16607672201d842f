// The payment screens' panel (a gradient title bar above one content view) and its title bar.
// Main thread only.
#pragma once

#include "UIButton.h"
#include "UILabel.h"

namespace ember {
class CAGradientLayer;
}

// Title bar whose height comes from its owner; it attaches no actions to its two buttons.
class LumoPayNavigationTitleV : public ember::UIView
{
public:
    static LumoPayNavigationTitleV* create();
    ~LumoPayNavigationTitleV() override;
    void layoutSubviews() override;

    ember::UIImageView* imgvLogo() const { return m_imgvLogo; }
    // Its text is chosen again by device kind on each layout, replacing one set from outside.
    ember::UILabel* lblTitle() const { return m_lblTitle; }
    ember::UIButton* btnBack() const { return m_btnBack; }
    ember::UIButton* btnClose() const { return m_btnClose; }

private:
    LumoPayNavigationTitleV() = default;
    bool build();

    // Retained like the views, but released on its own because it is a layer and not a UIView.
    ember::CAGradientLayer* m_layBg = nullptr;
    ember::UIImageView* m_imgvLogo = nullptr;
    ember::UILabel* m_lblTitle = nullptr;
    ember::UIButton* m_btnBack = nullptr;
    ember::UIButton* m_btnClose = nullptr;
};

class LumoPayContainerV : public ember::UIView
{
public:
    static LumoPayContainerV* create(const ember::EMBounds& frame);
    ~LumoPayContainerV() override;
    // Retains the new view and releases the old one; null leaves only the bar.
    void setContentView(ember::UIView* view);
    void layoutSubviews() override;

    LumoPayNavigationTitleV* vNavTitle() const { return m_vNavTitle; }
    // Null until a view has been set.
    ember::UIView* content() const { return m_vContent; }

private:
    LumoPayContainerV() = default;
    ember::UIView* m_vContent = nullptr;
    // Set in create() and held until the destructor.
    LumoPayNavigationTitleV* m_vNavTitle = nullptr;
};
