// The SDK window's overlay for waiting and short information texts: a dark rounded panel with an
// activity indicator (waiting mode) and a white text, covering its superview and taking every touch
// while shown. Main thread only.
#pragma once

#include <string>

#include "UILabel.h"
#include "UIView.h"

namespace ember {
class UIActivityIndicatorView;
}

class LumoAlertView : public ember::UIView
{
public:
    static LumoAlertView* create();
    ~LumoAlertView() override;

    void setInfo(const std::string& text, bool isForWait);
    void relocationSubViews();
    void layoutSubviews() override;

    bool isForWait() const { return m_isForWait; }
    ember::UIView* panel() const { return m_imgvAlertBg; }
    ember::UIActivityIndicatorView* indicator() const { return m_act; }
    ember::UILabel* label() const { return m_lblInfo; }

private:
    LumoAlertView() = default;
    bool build();

    ember::UIView* m_imgvAlertBg = nullptr;
    ember::UIActivityIndicatorView* m_act = nullptr;
    ember::UILabel* m_lblInfo = nullptr;
    int m_newOrientation = 0;
    bool m_isForWait = false;
};
