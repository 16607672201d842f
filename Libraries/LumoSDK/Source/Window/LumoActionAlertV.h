// A notice panel over its owner's view: title, message, up to two action buttons and a close button
// on the panel's corner. Owners set the texts and titles, attach their actions and hide the buttons
// they do not want. Main thread only.
#pragma once

#include "LumoAlertPanel.h"
#include "UIButton.h"

class LumoActionAlertV : public LumoAlertPanel
{
public:
    static LumoActionAlertV* create();
    ~LumoActionAlertV() override;

    ember::UILabel* lblInfo() const { return m_lblInfo; }
    ember::UIButton* btnClose() const { return m_btnClose; }

protected:
    void layoutOwnViews(bool pad) override;

private:
    LumoActionAlertV() = default;
    ember::UILabel* m_lblInfo = nullptr;
    ember::UIButton* m_btnClose = nullptr;
};
