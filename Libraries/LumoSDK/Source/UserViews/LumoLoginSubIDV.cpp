/*
 * Shows a list of names as a paged grid of buttons and remembers which one is chosen. build()
 * creates one button per name and preselects the first; subIdClick() moves the highlight and the
 * index, and layoutContent() spreads the buttons over pages and shortens their titles to fit. The
 * name list and the button list run in parallel, and each button's tag carries its index, so their
 * order must not change after build(). The page dots follow the grid once a swipe has come to
 * rest.
 */
#include "LumoLoginSubIDV.h"

#include <cmath>

#include "CALayer.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"

USING_NS_EM;

namespace {

const UIColor kChosen = UIColor::colorWithRGB255(47, 134, 211);
const UIColor kOther = UIColor::colorWithRGB255(169, 169, 169);

// Does nothing for a button without a layer, so callers need no check of their own.
void Border(UIButton* b, const UIColor& c)
{
    if (CALayer* l = b->layer())
        l->setBorderColor(c);
}

// Drops the last UTF-8 character.
void DropLast(std::string& s)
{
    if (s.empty())
        return;
    size_t i = s.size() - 1;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop steps back to the lead byte.
    // For "账" (E8 B4 A6) it passes A6 and B4 and stops at E8, and all three bytes go. The i > 0
    // test ends the walk on malformed text.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    s.erase(i);
}

// L is the left margin, G the grid height and n the buttons per row. e is the space before the
// first column, c the space between columns, v the space between rows and bh the button height; s
// sizes the page dots, and ch, cm and cg place the Confirm button and the check box row.
struct Values
{
    float L, inset, top, gap, G;
    int n;
    float e, c, v, bInset;
    int bDiv;
    float bh, s, dots, ch, cm, cg;
};

// [pad][portrait]; C is W less the inset, B is (C − bInset) / bDiv.
const Values kValues[2][2] = {
    { { 50, 100, 13, 12, 96, 3, 8.5f, 17, 13, 51, 3, 41.5f, 17, 0, 40, 44, 10 },
      { 20, 40, 27.5f, 18, 115, 2, 6.25f, 12.5f, 15, 25, 2, 50, 17, 15, 40, 75, 10 } },
    { { 80, 160, 65, 30, 200, 3, 20, 40, 30, 120, 3, 85, 25, 10, 70, 90, 20 },
      { 40, 80, 110, 40, 142, 2, 40, 80, 25, 160, 2, 58.5f, 25, 20, 70, 140, 20 } },
};

} // namespace

LumoLoginSubIDV* LumoLoginSubIDV::initWithSubIDData(const std::vector<std::string>& names)
{
    auto* v = new LumoLoginSubIDV();
    if (!v->build(names)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

LumoLoginSubIDV::~LumoLoginSubIDV()
{
    for (UIView* v : { static_cast<UIView*>(m_selectImage), static_cast<UIView*>(m_btomL) })
        if (v)
            v->release();
    // Balances the retain per button in build(); the grid holds its own references through
    // addSubview.
    for (UIButton* b : m_buttons)
        b->release();
    // The delegate is this object, so it is cleared before the object goes away.
    if (m_scrollSubId)
        m_scrollSubId->setDelegate(nullptr);
}

bool LumoLoginSubIDV::build(const std::vector<std::string>& names)
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    const float font = pad ? 25 : 16;
    m_titleL = makeLabel("以下是您近期登录过的子账号：", font, font);
    m_subIDDagta = names;
    m_scrollSubId = keep(UIScrollView::create(EMBounds(0, 0, 0, 0)));
    // Paging makes a swipe settle on a multiple of the grid's width, which
    // scrollViewDidEndDecelerating() relies on.
    m_scrollSubId->setPagingEnabled(true);
    m_scrollSubId->setDelegate(this);
    for (size_t i = 0; i < names.size(); ++i) {
        UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
        b->retain();
        b->addTarget(this, uicontrol_selector(LumoLoginSubIDV::subIdClick), kUIControlEventTouchUpInside);
        b->setTitleColor(UIColor::grayColor(), kUIControlStateNormal);
        b->setTitle(names[i], kUIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(font));
        if (CALayer* l = b->layer())
            l->setBorderWidth(2);
        // The offset of 1000 keeps the tags clear of 0 and small numbers; subIdClick() subtracts
        // the same value.
        b->setTag(1000 + static_cast<int>(i));
        // With an empty list this never runs, so m_selectIndex stays -1 and m_beforClickBtn null.
        if (i == 0) {
            m_beforClickBtn = b;
            m_selectIndex = 0;
            Border(b, kChosen);
        } else {
            b->setBackgroundColor(UIColor::colorWithRGB255(241, 241, 241));
            Border(b, kOther);
        }
        m_scrollSubId->addSubview(b);
        m_buttons.push_back(b);
    }
    m_scrollPage = keep(UIPageControl::create(EMBounds(0, 0, 0, 0)));
    m_scrollPage->setCurrentPageIndicatorTintColor(UIColor::blackColor());
    m_scrollPage->setPageIndicatorTintColor(UIColor::grayColor());
    m_clickBtn = makeButton(false, "确认", 22, 18);
    m_selectBtn = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    m_selectBtn->addTarget(this, uicontrol_selector(LumoLoginSubIDV::changeSelectimage), kUIControlEventTouchUpInside);
    m_selectImage = UIImageView::create(EMBounds(0, 0, 0, 0));
    m_selectImage->retain();
    m_selectImage->setImage(LumoResourceHandle::imageAt("User/Common/checkboxnormal.png"));
    m_selectBtn->addSubview(m_selectImage);
    m_btomL = UILabel::create(EMBounds(0, 0, 0, 0));
    m_btomL->retain();
    m_btomL->setBackgroundColor(UIColor::clearColor());
    m_btomL->setText("不再显示此界面");
    m_btomL->setFont(UIFont::systemFontOfSize(font));
    m_selectBtn->addSubview(m_btomL);
    return true;
}

void LumoLoginSubIDV::subIdClick(UIControl* sender, UIEvent*)
{
    auto* b = dynamic_cast<UIButton*>(sender);
    if (!b)
        return;
    // A second tap on the chosen button needs no recolouring; the index is set again to the same
    // value.
    if (b != m_beforClickBtn) {
        if (m_beforClickBtn)
            Border(m_beforClickBtn, kOther);
        Border(b, kChosen);
        m_beforClickBtn = b;
    }
    m_selectIndex = b->tag() - 1000;
}

// The label beside the box reads "do not show this screen again", so a true flag means opting out.
// The view just records it.
void LumoLoginSubIDV::changeSelectimage(UIControl*, UIEvent*)
{
    m_isSelect = !m_isSelect;
    m_selectImage->setImage(LumoResourceHandle::imageAt(m_isSelect ? "User/Common/checkboxselect.png"
                                                                   : "User/Common/checkboxnormal.png"));
}

void LumoLoginSubIDV::scrollViewDidEndDecelerating(UIScrollView* view)
{
    const float w = view->frame().size.width;
    if (w <= 0)
        return;
    // With a grid 380 wide, an offset of 380 gives page 1. The width test above avoids a division
    // by zero before the first layout.
    m_scrollPage->setCurrentPage(static_cast<int>(std::fabs(view->contentOffset().x) / w));
}

// The dots are added after the loop and are not measured. When B is 25 or less, every character of
// a visible name is dropped and just "..." is left; an empty name stays empty.
std::string LumoLoginSubIDV::fittedName(const std::string& name, const UIFont& font, float B)
{
    std::string shown = name;
    bool cut = false;
    while (!shown.empty() && LumoFoundation::measureSinglelineStringWidth(shown.c_str(), font) > B - 25) {
        DropLast(shown);
        cut = true;
    }
    return cut ? shown + "..." : shown;
}

void LumoLoginSubIDV::layoutContent(float W, float H, bool pad, bool portrait)
{
    const Values& v = kValues[pad][portrait];
    const float C = W - v.inset;
    const float B = (C - v.bInset) / v.bDiv;
    const int perPage = 2 * v.n;
    // Rounds up: 7 names at 6 per page give (7 + 5) / 6 = 2. No names would give 0, so at least
    // one page is kept.
    const int pages = std::max(1, (static_cast<int>(m_subIDDagta.size()) + perPage - 1) / perPage);
    const float tw = LumoFoundation::measureSinglelineStringWidth(m_titleL->text().c_str(), m_titleL->font());
    const float th = LumoFoundation::measureMutilineStringHeight(m_titleL->text().c_str(), m_titleL->font(), tw);
    m_titleL->setFrame(EMBounds(v.L, v.top, tw, th));
    m_scrollSubId->setFrame(EMBounds(v.L, v.top + th + v.gap, C, v.G));
    m_scrollSubId->setContentSize(EMExtent(C * pages, v.G));
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int q = static_cast<int>(i) / perPage;
        const int k = static_cast<int>(i) % v.n;
        // With n = 3, button 7 lands on page 1, column 1, and (7 / 3) % 2 = 0 puts it in the top
        // row.
        const int r = (static_cast<int>(i) / v.n) % 2;
        UIButton* b = m_buttons[i];
        b->setFrame(EMBounds(C * q + v.e + (v.c + B) * k, (v.v + v.bh) * r, B, v.bh));
        // Starts from the full stored name on each pass, not from the shown title, so a wider
        // layout after a rotation gets its characters back.
        b->setTitle(fittedName(m_subIDDagta[i], b->titleLabel()->font(), B), kUIControlStateNormal);
    }
    const float gridY = m_scrollSubId->frame().origin.y;
    m_scrollPage->setNumberOfPages(pages);
    m_scrollPage->setFrame(EMBounds((W - pages * v.s) / 2, gridY + v.G + v.dots, pages * v.s, v.s));
    m_clickBtn->setFrame(EMBounds(v.L, H - v.ch - v.cm, C, v.ch));
    // The row is sized from the title's measurements.
    m_selectBtn->setFrame(EMBounds(v.L, H - v.ch - v.cm + v.ch + v.cg, tw + th, th));
    m_selectImage->setFrame(EMBounds(0, 0, th, th));
    m_btomL->setFrame(EMBounds(th + 6, 0, tw - th, th));
}
