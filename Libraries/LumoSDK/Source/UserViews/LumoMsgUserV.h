// One system message over the dimmed screen: a white title bar with the channel's logo and
// "消息中心", the message name, an optional picture, the text cut to what the panel holds, an
// optional "立即前往" button and the close button overhanging the top right corner. The account
// view controller gives the message, wires the buttons and hands the picture once fetched.
// Main thread only.
#pragma once

#include "LumoClickButton.h"
#include "LumoValue.h"
#include "UIButton.h"
#include "UILabel.h"

namespace ember {
class CGContext;
}

class LumoMsgUserV : public ember::UIView
{
public:
    static LumoMsgUserV* create(const ember::EMBounds& frame);
    ~LumoMsgUserV() override;

    // A message equal to the current one changes nothing.
    void setMsgData(const LumoValue& message);
    const LumoValue& msgData() const { return m_msgData; }
    // The fetched picture into the picture view; nothing without one.
    void showMsgImage(ember::UIImage* image);

    LumoClickButton* gotoWeb() const { return m_gotoWeb; }
    void setGotoWeb(LumoClickButton* button);
    ember::UIButton* closeBtn() const { return m_closeBtn; }
    void setCloseBtn(ember::UIButton* button);
    ember::UILabel* navTitle() const { return m_navTitle; }
    ember::UIImageView* tiltleImage() const { return m_tiltleImage; }
    ember::UILabel* conTitle() const { return m_conTitle; }
    ember::UILabel* con() const { return m_con; }
    ember::UIImageView* msgImage() const { return m_msgImage; }
    const ember::EMBounds& containerFrame() const { return m_containerFrame; }

    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    using ember::UIView::drawRect;

private:
    LumoMsgUserV() = default;
    bool build(const ember::EMBounds& frame);
    void continueMsg();

    ember::UILabel* m_navTitle = nullptr;
    ember::UIImageView* m_tiltleImage = nullptr;
    ember::UILabel* m_conTitle = nullptr;
    ember::UILabel* m_con = nullptr;
    ember::UIImageView* m_msgImage = nullptr;
    ember::EMBounds m_containerFrame;
    LumoValue m_msgData;
    bool m_hasMsg = false;
    LumoClickButton* m_gotoWeb = nullptr;
    ember::UIButton* m_closeBtn = nullptr;
};
