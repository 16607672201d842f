// The update prompt's view: a white strip across the top of the SDK window with the title, the
// message and the cancel and update buttons, laid out by device kind on every layout pass. Passive:
// its controller attaches the actions. Main thread only.
#pragma once

#include <string>

#include "UIButton.h"
#include "UILabel.h"

class LumoUpdateV : public ember::UIView
{
public:
    // Making it hides the SDK window's waiting alert.
    static LumoUpdateV* create();
    ~LumoUpdateV() override;

    // The message reads "          %@" (ten spaces first); the buttons show as each form says.
    void showOnlyUpdateWithInfo(const std::string& text);
    void showUpdateAndCancelWithInfo(const std::string& text);
    void showOnlyCancelWithInfo(const std::string& text);
    void layoutSubviews() override;

    ember::UIView* vContent() const { return m_vContent; }
    ember::UILabel* lblTitle() const { return m_lblTitle; }
    ember::UILabel* lblMessage() const { return m_lblMessage; }
    ember::UIButton* btnCancel() const { return m_btnCancel; }
    ember::UIButton* btnUpdate() const { return m_btnUpdate; }

private:
    LumoUpdateV() = default;
    bool build();
    void show(const std::string& text, bool update, bool cancel);

    ember::UIView* m_vContent = nullptr;
    ember::UILabel* m_lblTitle = nullptr;
    ember::UILabel* m_lblMessage = nullptr;
    ember::UIButton* m_btnCancel = nullptr;
    ember::UIButton* m_btnUpdate = nullptr;
};
