// The award list ("MagicAwardWnd", "MagicAward.xml"): the items of the last bonus the server
// granted as rows of picture and count inside a frame that grows with the list. Its OK button
// clears the bonus, so the next opening starts empty. Opened by the backpack data while a bonus
// kind is set. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class MagicAwardController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr unsigned int kTitleText = 20500177;
    static constexpr unsigned int kCountText = 20500041;

    // One row: its kind (the picture's size), the goods picture, its name and the count.
    struct Row
    {
        int kind = 3;
        std::string tex;
        std::string name;
        unsigned int count = 0;
    };

    MagicAwardController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowBonus();

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void OnOpened() override;
    void _OnDestroy() override;

private:
    void OnOk(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<MagicAwardController> m_wedge;
    ember::brightwork::BWUIWidget* m_innerFrame = nullptr;
    ember::brightwork::BWUIWidget* m_outerFrame = nullptr;
    ember::brightwork::BWUIRichLabel* m_title = nullptr;
    std::vector<Row> m_rows;
};
