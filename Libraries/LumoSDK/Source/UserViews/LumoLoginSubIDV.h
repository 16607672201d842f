// The sub-account choice: a title, a horizontally paged grid of one button per sub-account name
// (two rows of n per page), the page dots, Confirm and the "offer this again" check box row. The
// view keeps the selection; the account view controller reads it on Confirm. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "LumoUserContentV.h"
#include "UIScrollView.h"

class LumoLoginSubIDV : public LumoUserContentV, public ember::UIScrollViewDelegate
{
public:
    static LumoLoginSubIDV* initWithSubIDData(const std::vector<std::string>& names);
    ~LumoLoginSubIDV() override;

    void subIdClick(ember::UIControl* sender, ember::UIEvent* event);
    void changeSelectimage(ember::UIControl* sender, ember::UIEvent* event);
    void scrollViewDidEndDecelerating(ember::UIScrollView* view) override;
    // The name as a button of width B shows it: shortened until it fits B − 25, then "...".
    static std::string fittedName(const std::string& name, const ember::UIFont& font, float B);

    ember::UIButton* beforClickBtn() const { return m_beforClickBtn; }
    bool isSelect() const { return m_isSelect; }
    const std::vector<std::string>& subIDDagta() const { return m_subIDDagta; }
    ember::UILabel* titleL() const { return m_titleL; }
    ember::UILabel* btomL() const { return m_btomL; }
    ember::UIScrollView* scrollSubId() const { return m_scrollSubId; }
    LumoClickButton* clickBtn() const { return m_clickBtn; }
    ember::UIPageControl* scrollPage() const { return m_scrollPage; }
    ember::UIButton* selectBtn() const { return m_selectBtn; }
    ember::UIImageView* selectImage() const { return m_selectImage; }
    int selectIndex() const { return m_selectIndex; }
    const std::vector<ember::UIButton*>& nameButtons() const { return m_buttons; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoLoginSubIDV() = default;
    bool build(const std::vector<std::string>& names);

    ember::UIButton* m_beforClickBtn = nullptr;
    bool m_isSelect = false;
    std::vector<std::string> m_subIDDagta;
    ember::UILabel* m_titleL = nullptr;
    ember::UILabel* m_btomL = nullptr;
    ember::UIScrollView* m_scrollSubId = nullptr;
    LumoClickButton* m_clickBtn = nullptr;
    ember::UIPageControl* m_scrollPage = nullptr;
    ember::UIButton* m_selectBtn = nullptr;
    ember::UIImageView* m_selectImage = nullptr;
    int m_selectIndex = -1;
    // Held by the grid; kept here in name order.
    std::vector<ember::UIButton*> m_buttons;
};
