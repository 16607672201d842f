/*
 * Builds the view tree of a payment page once and places it anew on each layout pass. The build
 * step makes, retains and nests the views; layoutSubviews then derives their frames from device
 * type, status bar orientation, the hidden state of two views and three flags. It runs top down:
 * order panel, publicity box, recommended mode, mode grid, card panel, foot text, each starting
 * where the one before ends, except that tablet landscape puts the modes in a right-hand column.
 * The grid and the card panel have their own layout methods, which need their button lists set
 * beforehand. Keyboard notices shift the main scroll view between layouts.
 */
#include "LumoPaymentMainV.h"

#include <algorithm>
#include <cmath>

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"
#include "UIWindow.h"

USING_NS_EM;

namespace {

// The layout distinguishes two shapes only; kNone stands for any orientation value outside 1 to 4.
enum class Turn { kPortrait, kLandscape, kNone };

// Folds the four orientation values into two: 1 and 2 give portrait, 3 and 4 landscape, so turning
// the device upside down changes no frame.
Turn TurnOf(int orientation)
{
    if (orientation == 1 || orientation == 2)
        return Turn::kPortrait;
    if (orientation == 3 || orientation == 4)
        return Turn::kLandscape;
    return Turn::kNone;
}

// The order number's font size before any shrinking to fit.
constexpr float kSeqNoFontSize = 17.0f;

// Returns an autoreleased label of zero size; the caller must retain it, and layoutSubviews gives
// it a frame. A title differs only in its grey text.
UILabel* Label(const std::string& text, bool title)
{
    UILabel* l = UILabel::create(EMBounds(0, 0, 0, 0));
    l->setBackgroundColor(UIColor::clearColor());
    l->setText(text);
    if (title)
        l->setTextColor(UIColor::grayColor());
    return l;
}

// Balances the new with an autorelease, so the field arrives like the labels do and the caller's
// retain is the one that keeps it.
UITextField* CardField()
{
    auto* f = new UITextField();
    f->initWithFrame(EMBounds(0, 0, 0, 0));
    f->autorelease();
    f->setBackgroundColor(UIColor::whiteColor());
    f->layer()->setBorderWidth(1);
    f->layer()->setBorderColor(UIColor::blackColor());
    return f;
}

// Replaces a retained button list. An empty new list just releases the old one, which is how the
// destructor uses it.
void Retained(std::vector<UIButton*>* into, const std::vector<UIButton*>& buttons)
{
    // The new buttons are retained before the old ones are released; a button in both lists would
    // otherwise reach a count of zero and be destroyed while still in use.
    for (UIButton* b : buttons)
        b->retain();
    for (UIButton* b : *into)
        b->release();
    *into = buttons;
}

} // namespace

// The caller gets an autoreleased view and must retain it or add it to a parent to keep it.
LumoPaymentMainV* LumoPaymentMainV::create(const EMBounds& frame)
{
    auto* v = new LumoPaymentMainV();
    v->build(frame);
    v->autorelease();
    return v;
}

bool LumoPaymentMainV::build(const EMBounds& frame)
{
    initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRGB255(244, 244, 244));
    setOpaque(true);
    // Retains a view and records it in m_owned, so one loop in the destructor releases them all. A
    // view made here without keep would have no such reference, and its member pointer could
    // dangle once it left its parent.
    auto keep = [this](auto* v) {
        v->retain();
        m_owned.push_back(v);
        return v;
    };
    m_scroMain = keep(UIScrollView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->setBounces(false);
    m_scroMain->setBackgroundColor(UIColor::clearColor());
    addSubview(m_scroMain);
    m_imgvPayInfo = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->addSubview(m_imgvPayInfo);
    m_lblSeqNoTitle = keep(Label("订单编号", true));
    m_lblSeqNo = keep(Label("", false));
    m_lblGameNameTitle = keep(Label("游戏名称", true));
    m_lblGameName = keep(Label("", false));
    m_lblCommodityTitle = keep(Label("购买物品", true));
    m_lblCommodity = keep(Label("", false));
    m_lblAmountTitle = keep(Label("支付金额", true));
    m_lblAmount = keep(Label("", false));
    m_lblAmount->setTextColor(UIColor::redColor());
    m_lblAmount->setTextAlignment(kNSTextAlignmentCenter);
    m_lblUnit = keep(Label("元", true));
    // These labels are children of the panel image, so their frames are in the panel's coordinates
    // and move with it.
    for (UIView* v : { m_lblSeqNoTitle, m_lblSeqNo, m_lblGameNameTitle, m_lblGameName, m_lblCommodityTitle,
                       m_lblCommodity, m_lblAmountTitle, m_lblAmount, m_lblUnit })
        m_imgvPayInfo->addSubview(v);
    m_btnPublicityInfo = keep(Label("", false));
    m_btnPublicityInfo->layer()->setBorderWidth(2);
    m_btnPublicityInfo->layer()->setBorderColor(UIColor::whiteColor());
    m_btnPublicityInfo->setBackgroundColor(UIColor::colorWithRGB255(237, 238, 235));
    m_btnPublicityInfo->setUserInteractionEnabled(true);
    m_scroMain->addSubview(m_btnPublicityInfo);
    m_lblPublicityInfo = keep(Label("", false));
    // Zero lines means no limit, so the text wraps within the box.
    m_lblPublicityInfo->setNumberOfLines(0);
    m_lblPublicityInfo->setUserInteractionEnabled(true);
    m_btnPublicityInfo->addSubview(m_lblPublicityInfo);
    m_imgvRecommendModeTitleBg = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->addSubview(m_imgvRecommendModeTitleBg);
    m_lblRecommendModeTitle = keep(Label(" 强烈推荐", true));
    // This title is a sibling of its background, not a child: the phone layout gives the
    // background a zero frame and still shows the title. The pay-mode title below is a child of
    // its background instead, and so is placed from (0, 0).
    m_scroMain->addSubview(m_lblRecommendModeTitle);
    m_imgvRecommendModeBg = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->addSubview(m_imgvRecommendModeBg);
    m_btnRecommendMode = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    m_scroMain->addSubview(m_btnRecommendMode);
    m_imgvPayModeTitlebg = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->addSubview(m_imgvPayModeTitlebg);
    m_lblPayModeTitle = keep(Label(" 支付方式", true));
    m_imgvPayModeTitlebg->addSubview(m_lblPayModeTitle);
    m_scroPayMode = keep(UIScrollView::create(EMBounds(0, 0, 0, 0)));
    m_scroPayMode->setPagingEnabled(true);
    // The delegate call keeps the page dots in step with the grid. The main scroll view gets no
    // delegate, so scrollViewDidEndDecelerating hears from the grid alone.
    m_scroPayMode->setDelegate(this);
    m_scroMain->addSubview(m_scroPayMode);
    m_imgvPayModebg = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    m_scroMain->addSubview(m_imgvPayModebg);
    m_pagecPayMode = keep(UIPageControl::create(EMBounds(0, 0, 0, 0)));
    m_imgvPayModebg->addSubview(m_pagecPayMode);
    m_vCardPayContent = keep(new UIView());
    // new gives a count of 1 and keep raises it to 2; this release drops it back to the single
    // reference that m_owned gives up in the destructor.
    m_vCardPayContent->release();
    m_vCardPayContent->initWithFrame(EMBounds(0, 0, 0, 0));
    m_scroMain->addSubview(m_vCardPayContent);
    m_lblAmountSelectionTitle = keep(Label("请选择面额", false));
    m_btnAmountFold = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    // The fold button is the one button wired up here; the recommended-mode and submit buttons get
    // no target in this class.
    m_btnAmountFold->addTarget(this, uicontrol_selector(LumoPaymentMainV::showMoreBtnClicked),
                               kUIControlEventTouchUpInside);
    m_lblCardNoTitle = keep(Label("请输入充值卡号", false));
    m_lblCardNoTitle->setFont(m_lblCardNoTitle->font().fontWithSize(13));
    m_lblCardNoDescription = keep(Label("", true));
    m_lblCardNoDescription->setFont(m_lblCardNoDescription->font().fontWithSize(11));
    m_txtCardNo = keep(CardField());
    m_lblCardPwdTitle = keep(Label("请输入充值密码", false));
    m_lblCardPwdTitle->setFont(m_lblCardPwdTitle->font().fontWithSize(13));
    m_lblCardPwdDescription = keep(Label("", true));
    m_lblCardPwdDescription->setFont(m_lblCardPwdDescription->font().fontWithSize(11));
    m_txtCardPwd = keep(CardField());
    // A card password is a secret: it shows as bullets.
    m_txtCardPwd->setSecureTextEntry(true);
    m_lblCardPaymentDescription = keep(Label("", false));
    m_lblCardPaymentDescription->setFont(m_lblCardPaymentDescription->font().fontWithSize(11));
    m_lblCardPaymentDescription->setNumberOfLines(0);
    m_lblCardPaymentDescription->setTextColor(UIColor::colorWithRGB255(231, 76, 60));
    m_btnPaymentSubmit = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    m_btnPaymentSubmit->setBackgroundImage(LumoResourceHandle::imageAt("Payment/Common/submit"), kUIControlStateNormal);
    for (UIView* v : { static_cast<UIView*>(m_lblAmountSelectionTitle), static_cast<UIView*>(m_btnAmountFold),
                       static_cast<UIView*>(m_lblCardNoTitle), static_cast<UIView*>(m_lblCardNoDescription),
                       static_cast<UIView*>(m_txtCardNo), static_cast<UIView*>(m_lblCardPwdTitle),
                       static_cast<UIView*>(m_lblCardPwdDescription), static_cast<UIView*>(m_txtCardPwd),
                       static_cast<UIView*>(m_lblCardPaymentDescription),
                       static_cast<UIView*>(m_btnPaymentSubmit) })
        m_vCardPayContent->addSubview(v);
    m_lblAddition = keep(Label("", false));
    m_lblAddition->setFont(m_lblAddition->font().fontWithSize(11));
    m_lblAddition->setNumberOfLines(0);
    m_lblAddition->setTextAlignment(kNSTextAlignmentCenter);
    m_scroMain->addSubview(m_lblAddition);
    m_tap = UITapGestureRecognizer::create(this, uigesture_selector(LumoPaymentMainV::scrollViewTapped));
    // The recognizer is no view and so cannot go through keep; it has its own retain here and its
    // own release in the destructor.
    m_tap->retain();
    m_tap->setDelegate(this);
    addGestureRecognizer(m_tap);
    // Paired with the call in the destructor; without that one, keyboard notices would go on
    // reaching a destroyed view.
    observeKeyboard(true);
    return true;
}

// Cuts the links that point back at this view (recognizer, keyboard, grid delegate) before giving
// up its references, since a child retained elsewhere may outlive it.
LumoPaymentMainV::~LumoPaymentMainV()
{
    removeGestureRecognizer(m_tap);
    m_tap->release();
    observeKeyboard(false);
    m_scroPayMode->setDelegate(nullptr);
    Retained(&m_selectionPayModeBtnArray, {});
    Retained(&m_selectionAmountBtnArray, {});
    for (UIView* v : m_owned)
        v->release();
}

// Keeps the buttons alive but adds them to no parent and removes no earlier ones. Their frames are
// computed in the grid's coordinates, so the caller must make them subviews of scroPayMode.
void LumoPaymentMainV::setSelectionPayModeBtnArray(const std::vector<UIButton*>& buttons)
{
    Retained(&m_selectionPayModeBtnArray, buttons);
}

// As with the mode buttons, nothing is added to a parent here; the frames are relative to
// vCardPayContent.
void LumoPaymentMainV::setSelectionAmountBtnArray(const std::vector<UIButton*>& buttons)
{
    Retained(&m_selectionAmountBtnArray, buttons);
}

void LumoPaymentMainV::layoutSubviews()
{
    m_scroMain->setFrame(bounds());
    const bool tablet = LumoDeviceHandle::deviceType() == 2;
    const Turn turn = TurnOf(UIApplication::sharedApplication()->statusBarOrientation());
    const float W = frame().size.width;
    const EMBounds none(0, 0, 0, 0);
    // With no usable orientation a tablet collapses its views to zero size, while a phone keeps
    // the frames of its last layout. Both leave early, so a pending scroll request stays set for
    // the next pass.
    if (turn == Turn::kNone) {
        if (tablet) {
            for (UIView* v : m_owned)
                if (v != m_scroMain)
                    v->setFrame(none);
        }
        return;
    }
    const bool land = turn == Turn::kLandscape;
    const char* kind = tablet ? "iPad" : "iPhone";
    const char* hv = land ? "H" : "V";
    // The names are composed from device and orientation: a tablet in landscape loads
    // "Payment/iPad/infoBackgroundH", a phone in portrait "Payment/iPhone/infoBackgroundV".
    m_imgvPayInfo->setImage(LumoResourceHandle::imageAt((std::string("Payment/") + kind + "/infoBackground" + hv).c_str()));
    m_btnRecommendMode->setBackgroundImage(
        LumoResourceHandle::imageAt((std::string("Payment/") + kind + "/btnPay4182" + hv).c_str()), kUIControlStateNormal);
    m_imgvRecommendModeTitleBg->setImage(tablet ? LumoResourceHandle::imageAt("Payment/iPad/payModeTitle") : nullptr);
    m_imgvPayModeTitlebg->setImage(tablet ? LumoResourceHandle::imageAt("Payment/iPad/payModeTitle") : nullptr);
    m_imgvRecommendModeBg->setImage(tablet ? LumoResourceHandle::imageAt("Payment/iPad/paymentTypeBg") : nullptr);
    m_imgvPayModebg->setImage(LumoResourceHandle::imageAt((std::string("Payment/") + kind + "/paymentTypeBg").c_str()));

    // C is the width shared by the blocks below the order panel: 600 in tablet landscape,
    // otherwise the view width less the side margins. A phone 320 wide gives 294, a tablet 768
    // wide in portrait gives 710.
    const float C = tablet ? (land ? 600 : W - 58) : W - 26;
    const bool tabletLand = tablet && land, tabletPort = tablet && !land;
    // Order panel.
    m_imgvPayInfo->setFrame(tabletLand ? EMBounds(20, 10, 320, 220)
                                       : tabletPort ? EMBounds(18, 10, W - 36, 180) : EMBounds(0, 10, W, 140));
    const float tx = tabletPort ? 50 : 20, vx = tabletPort ? 130 : 100;
    // Row tops inside the panel for order number, game, item and amount, in the same order as the
    // two label arrays below.
    const float rows[4] = { tabletLand ? 35.f : tabletPort ? 15.f : 15.f, tabletLand ? 65.f : tabletPort ? 45.f : 40.f,
                            tabletLand ? 95.f : tabletPort ? 75.f : 65.f,
                            tabletLand ? 160.f : tabletPort ? 130.f : 100.f };
    UILabel* titles[4] = { m_lblSeqNoTitle, m_lblGameNameTitle, m_lblCommodityTitle, m_lblAmountTitle };
    UILabel* values[4] = { m_lblSeqNo, m_lblGameName, m_lblCommodity, m_lblAmount };
    // Values run to the panel's right edge; the order number (32 digits) shrinks its font rather than
    // lose digits, since a player quotes it to support.
    const EMBounds panel = m_imgvPayInfo->frame();
    const float valueWidth = std::max(200.0f, panel.origin.x + panel.size.width - vx - 8);
    for (int i = 0; i < 4; ++i) {
        titles[i]->setFrame(EMBounds(tx, rows[i], 80, 30));
        values[i]->setFrame(EMBounds(vx, rows[i], valueWidth, 30));
    }
    // The measurement starts from the full size on each pass, so repeated layouts don't shrink the
    // font further and a wider panel lets it grow back. A number 340 wide in a space of 212 gets
    // 17 * 212 / 340 = 10.6; the size never goes below 8.
    const UIFont seqFont = m_lblSeqNo->font().fontWithSize(kSeqNoFontSize);
    const float seqWidth = LumoFoundation::measureSinglelineStringWidth(m_lblSeqNo->text().c_str(), seqFont);
    m_lblSeqNo->setFont(seqWidth > valueWidth ? seqFont.fontWithSize(std::max(8.0f, kSeqNoFontSize * valueWidth / seqWidth))
                                              : seqFont);
    // The amount's frame from the loop is replaced by one as wide as its text, so that the unit
    // label can follow directly after the last digit.
    const float amountWidth = LumoFoundation::measureSinglelineStringWidth(m_lblAmount->text().c_str(), m_lblAmount->font());
    m_lblAmount->setFrame(EMBounds(vx, rows[3], amountWidth, 30));
    m_lblUnit->setFrame(EMBounds(vx + amountWidth, rows[3], 20, 30));
    // The box starts 8 below the order panel in each layout, for example 10 + 180 + 8 = 198 in
    // tablet portrait.
    m_btnPublicityInfo->setFrame(tabletLand ? EMBounds(30, 238, 300, 100)
                                            : tabletPort ? EMBounds(29, 198, C, 100) : EMBounds(13, 158, C, 100));
    const EMExtent box = m_btnPublicityInfo->frame().size;
    m_lblPublicityInfo->setFrame(EMBounds(2, 2, box.width - 4, box.height - 4));

    // Recommended mode and the pay-mode grid.
    const bool publicity = !m_btnPublicityInfo->isHidden();
    // Hidden state is an input here: a hidden box or recommended mode takes no room, and the
    // blocks below move up. Whoever changes it must ask for a new layout.
    const bool recommended = !m_btnRecommendMode->isHidden();
    float P = 0;
    int perLine = 0, perPage = 0;
    if (tabletLand) {
        m_lblRecommendModeTitle->setFrame(EMBounds(400, 10, 600, 30));
        m_imgvRecommendModeTitleBg->setFrame(EMBounds(400, 10, 600, 30));
        m_imgvRecommendModeBg->setFrame(EMBounds(400, 40, 600, 100));
        m_btnRecommendMode->setFrame(EMBounds(597, 60.5f, 206, 59));
        // P is the top of the pay-mode block. With a recommended mode it follows title, background
        // and a gap: 10 + 30 + 100 + 10 = 150.
        P = recommended ? 150 : 10;
        m_imgvPayModeTitlebg->setFrame(EMBounds(399, P, 602, 30));
        m_scroPayMode->setFrame(EMBounds(400, P + 30, 600, 240));
        perLine = 6, perPage = 18;
    } else if (tabletPort) {
        // R is the top of the recommended block: 198 + 100 + 8 = 306 below a visible publicity
        // box, or the box's own top when that is hidden.
        const float R = publicity ? 306 : 198;
        m_lblRecommendModeTitle->setFrame(EMBounds(31, R, C - 4, 30));
        m_imgvRecommendModeTitleBg->setFrame(EMBounds(29, R, C, 30));
        m_imgvRecommendModeBg->setFrame(EMBounds(29, R + 30, C, 100));
        m_btnRecommendMode->setFrame(EMBounds((C - 206) * 0.5f + 29, R + 50.5f, 206, 59));
        P = recommended ? R + 140 : R;
        m_imgvPayModeTitlebg->setFrame(EMBounds(28, P, C + 2, 30));
        m_scroPayMode->setFrame(EMBounds(29, P + 30, C, 180));
        perLine = 6, perPage = 12;
    } else {
        // The same rule with the phone's shorter panel: 10 + 140 + 8 = 158, and 158 + 100 + 8 =
        // 266 with the box.
        const float R = publicity ? 266 : 158;
        const float w = land ? 305 : 206, h = land ? 84 : 59;
        m_lblRecommendModeTitle->setFrame(EMBounds(13, R, C, 30));
        m_imgvRecommendModeTitleBg->setFrame(none);
        m_imgvRecommendModeBg->setFrame(none);
        m_btnRecommendMode->setFrame(EMBounds((W - w) * 0.5f, R + 30, w, h));
        P = recommended ? R + 30 + h : (publicity ? 258 : 158);
        m_imgvPayModeTitlebg->setFrame(EMBounds(13, P, C, 30));
        m_scroPayMode->setFrame(EMBounds(13, P + 38, C, 180));
        // A page holds two lines on phones and in tablet portrait, three in tablet landscape,
        // which is why the grid is 240 high there and 180 elsewhere. Line count and grid height
        // must change together.
        perLine = land ? 5 : 3, perPage = land ? 10 : 6;
    }
    m_lblPayModeTitle->setFrame(EMBounds(0, 0, m_imgvPayModeTitlebg->frame().size.width, 30));
    // Must follow the grid's new frame, because the gaps between buttons are computed from its
    // width.
    sortPayModeButtonWithCountPerLine(perLine, perPage);
    const EMBounds grid = m_scroPayMode->frame();
    m_imgvPayModebg->setFrame(EMBounds(grid.origin.x - 1, grid.origin.y - 1, grid.size.width + 2, grid.size.height + 2));
    // The background was added after the grid and would otherwise cover the mode buttons.
    m_scroMain->sendSubviewToBack(m_imgvPayModebg);
    const EMBounds bg = m_imgvPayModebg->frame();
    // The dots sit in the strip left under the last line: two lines end at 10 + 69 + 59 = 138, and
    // the dots start at 162 in a background 182 high.
    m_pagecPayMode->setFrame(EMBounds(0, bg.size.height - 20, bg.size.width, 10));

    // Below the grid.
    float y0 = bg.origin.y + bg.size.height + 8;
    const float px = tabletLand ? 400 : tabletPort ? 29 : 13;
    if (m_isShowCardPayment) {
        // The first call settles the panel's size from its contents; the origin is set afterwards,
        // and the height then pushes the foot text down.
        layoutCardPaymentViewWithWidth(static_cast<int>(C), perLine,
                                       UIApplication::sharedApplication()->statusBarOrientation());
        const EMExtent size = m_vCardPayContent->frame().size;
        m_vCardPayContent->setHidden(false);
        m_vCardPayContent->setFrame(EMBounds(px, y0, size.width, size.height));
        y0 += size.height;
    } else {
        m_vCardPayContent->setHidden(true);
    }
    m_lblAddition->setFrame(EMBounds(px, y0 + 10, C, 30));
    const float contentHeight = y0 + 10 + 30 + 10;
    m_scroMain->setContentSize(EMExtent(m_scroMain->frame().size.width, contentHeight));
    // A one-shot request. The target is the grid's lower edge, limited to the furthest offset the
    // content allows: with the edge at 446, content 900 and a view 568 high, it scrolls to 332.
    // The flag is cleared even when the content fits and nothing scrolls.
    if (m_isScrollToAmountSelection) {
        const float height = m_scroMain->frame().size.height;
        if (contentHeight > height) {
            const float bottom = grid.origin.y + grid.size.height;
            m_scroMain->setContentOffset(EMCoord(m_scroMain->contentOffset().x, std::min(bottom, contentHeight - height)),
                                         true);
        }
        m_isScrollToAmountSelection = false;
    }
}

// Places the mode buttons, each 86 by 59, page after page from left to right, with n per line and
// p per page. It expects p to be a multiple of n, since a page change is checked at the end of a
// line.
void LumoPaymentMainV::sortPayModeButtonWithCountPerLine(int n, int p)
{
    if (n <= 0 || p <= 0)
        return;
    const float gridWidth = m_scroPayMode->bounds().size.width;
    // The free width is shared among n + 1 gaps, cut to whole points: a grid of 294 with 3 per
    // line gives (294 - 258) / 4 = 9.
    const int d = static_cast<int>((gridWidth - 86.0f * n) / (n + 1));
    const float pageWidth = 86.0f * n + (n + 1) * d;
    float x = d, y = 10;
    int placed = 0;
    for (UIButton* b : m_selectionPayModeBtnArray) {
        b->setFrame(EMBounds(x, y, 86, 59));
        ++placed;
        if (placed % n != 0) {
            x += 86 + d;
        } else {
            // Integer division yields the page index. With 3 per line and 6 per page, the third
            // button leads to a second line at y 79, and the sixth to the next page at x 9 + 294 =
            // 303 and y 10.
            x = d + pageWidth * static_cast<float>(placed / p);
            y = placed % p == 0 ? 10 : y + 69;
        }
    }
    const int count = static_cast<int>(m_selectionPayModeBtnArray.size());
    // Rounds up: 7 buttons at 6 per page make 2 pages. No buttons make 0 pages and an empty scroll
    // range.
    const int pages = count / p + (count % p ? 1 : 0);
    m_scroPayMode->setContentSize(EMExtent(m_scroPayMode->frame().size.width * pages, m_scroPayMode->bounds().size.height));
    m_pagecPayMode->setNumberOfPages(pages);
}

// Stacks the card panel from the top with y as the running height, then resizes the panel to fit.
// The caller places it, so the origin is left as it was.
void LumoPaymentMainV::layoutCardPaymentViewWithWidth(int w, int n, int orientation)
{
    if (n == 0)
        return;
    const Turn turn = TurnOf(orientation);
    int y = 0;
    if (!m_selectionAmountBtnArray.empty()) {
        m_lblAmountSelectionTitle->setHidden(false);
        m_lblAmountSelectionTitle->setFrame(EMBounds(0, 0, w, 30));
        const float bw = turn == Turn::kPortrait ? 90 : turn == Turn::kLandscape ? 80 : 0;
        const float bh = turn == Turn::kPortrait ? 44 : turn == Turn::kLandscape ? 38 : 0;
        const int s = static_cast<int>((w - n * bw) / (n + 1));
        // Folded-away buttons are skipped by the loop below, so they are cleared first; otherwise
        // they would keep the frames of an earlier, unfolded layout.
        for (UIButton* b : m_selectionAmountBtnArray)
            b->setFrame(EMBounds(0, 0, 0, 0));
        static const int kRows[4][3] = { { 192, 202, 175 }, { 205, 201, 226 }, { 175, 193, 201 }, { 227, 176, 178 } };
        float x = s, rowY = 40;
        int row = 0, inRow = 0;
        UIButton* last = nullptr;
        for (UIButton* b : m_selectionAmountBtnArray) {
            // The line breaks when a further button needs room, not when a line fills up, so a
            // full last line adds no empty one. When folded, the loop ends here after the first
            // line.
            if (inRow == n) {
                if (!m_isShowAllPayMode)
                    break;
                ++row;
                inRow = 0;
                x = s;
                rowY += bh + 10;
            }
            b->setFrame(EMBounds(x, rowY, bw, bh));
            // Each line has its own colour; from the fifth line on the fourth colour is reused,
            // which keeps the index inside the table.
            const int* c = kRows[std::min(row, 3)];
            b->setBackgroundColor(UIColor::colorWithRGB255(c[0], c[1], c[2]));
            x += bw + s;
            ++inRow;
            last = b;
        }
        y = last ? static_cast<int>(last->frame().origin.y + last->frame().size.height + 10) : 40;
        // The fold button appears only when the amounts exceed one line, and takes 26 points: its
        // height of 16 and a gap of 10.
        if (static_cast<int>(m_selectionAmountBtnArray.size()) > n) {
            m_btnAmountFold->setHidden(false);
            m_btnAmountFold->setFrame(EMBounds(w - 80, y, 80, 16));
            m_btnAmountFold->setImage(
                LumoResourceHandle::imageAt(m_isShowAllPayMode ? "Payment/Common/closeMore" : "Payment/Common/showMore"),
                kUIControlStateNormal);
            y = static_cast<int>(y + 16 + 10);
        } else {
            m_btnAmountFold->setHidden(true);
        }
    } else {
        m_lblAmountSelectionTitle->setHidden(true);
        m_btnAmountFold->setHidden(true);
        y = 0;
    }
    m_lblCardNoTitle->setFrame(EMBounds(0, y, 100, 30));
    m_lblCardNoDescription->setFrame(EMBounds(100, y, w - 100, 30));
    y += 30;
    m_txtCardNo->setFrame(EMBounds(0, y, w, 30));
    y += 40;
    m_lblCardPwdTitle->setFrame(EMBounds(0, y, 100, 30));
    m_lblCardPwdDescription->setFrame(EMBounds(100, y, w - 100, 30));
    y += 30;
    m_txtCardPwd->setFrame(EMBounds(0, y, w, 30));
    y += 40;
    // The wrapped height depends on the text and on w, so the submit button's place and the
    // panel's height follow from it.
    const float h = LumoFoundation::measureMutilineStringHeight(m_lblCardPaymentDescription->text().c_str(),
                                                                m_lblCardPaymentDescription->font(), w);
    m_lblCardPaymentDescription->setFrame(EMBounds(0, y, w, h));
    y = static_cast<int>(y + h + 10);
    m_btnPaymentSubmit->setFrame(EMBounds((w - 100) / 2, y, 100, 35));
    const EMCoord origin = m_vCardPayContent->frame().origin;
    m_vCardPayContent->setFrame(EMBounds(origin.x, origin.y, w, y + 35));
}

// Despite its name the flag governs the card amounts, not the pay modes. The new layout pass
// changes both the lines shown and the button's image.
void LumoPaymentMainV::showMoreBtnClicked(UIControl*, UIEvent*)
{
    m_isShowAllPayMode = !m_isShowAllPayMode;
    setNeedsLayout();
}

// Ends editing in whichever card field has the focus, which closes the keyboard.
void LumoPaymentMainV::scrollViewTapped(UIGestureRecognizer*)
{
    m_txtCardNo->resignFirstResponder();
    m_txtCardPwd->resignFirstResponder();
}

// Touches on a button are refused so that the tap recognizer cannot take them from it. A null
// touch, or one on any other view, is accepted.
bool LumoPaymentMainV::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    return !(touch && dynamic_cast<UIButton*>(touch->view()));
}

void LumoPaymentMainV::keyboardWillShow(const EAGLViewKeyboardNotice& info)
{
    UITextField* field = m_txtCardNo->isFirstResponder() ? m_txtCardNo
                         : m_txtCardPwd->isFirstResponder() ? m_txtCardPwd : nullptr;
    // Nothing moves when neither card field is being edited or the field has not been laid out
    // yet.
    if (!field || field->frame().size.width <= 0 || field->frame().size.height <= 0)
        return;
    float keyboard = info.end.size.height;
    // In landscape the notice may give the keyboard's sides in either order; the shorter one is
    // its height.
    if (TurnOf(UIApplication::sharedApplication()->statusBarOrientation()) == Turn::kLandscape)
        keyboard = std::min(info.end.size.width, info.end.size.height);
    // n becomes the number of points by which the keyboard covers the field's lower edge. With the
    // panel at 455, a field ending at 164 in it and an offset of 200, the edge is at 419; a view
    // 568 high with a keyboard of 216 shows 352, so n is 67.
    int n = static_cast<int>(m_scroMain->frame().origin.y + m_vCardPayContent->frame().origin.y);
    n = static_cast<int>(n + field->frame().origin.y + field->frame().size.height);
    n = static_cast<int>(n - m_scroMain->contentOffset().y);
    n = static_cast<int>(n - (frame().size.height - keyboard));
    if (n < 1)
        return;
    const float offset = m_scroMain->contentOffset().y + n;
    const float height = m_scroMain->contentSize().height;
    // Near the end of the content the new offset would lie beyond the scroll range, so the bottom
    // inset adds the missing points first: offset 267, view 568 and content 700 give m = 135.
    if (height < offset + m_scroMain->frame().size.height) {
        const int m = static_cast<int>(offset + m_scroMain->frame().size.height - height);
        m_scroMain->setContentInset(UIEdgeInsets(-m, 0, m, 0));
    }
    m_scroMain->setContentOffset(EMCoord(m_scroMain->contentOffset().x, offset));
}

void LumoPaymentMainV::keyboardWillHide(const EAGLViewKeyboardNotice&)
{
    // Removes the extra range again; the offset itself is not set back here.
    m_scroMain->setContentInset(UIEdgeInsets(0, 0, 0, 0));
}

void LumoPaymentMainV::scrollViewDidEndDecelerating(UIScrollView* view)
{
    const float width = view->frame().size.width;
    // The zero check prevents a division by zero before the first layout. An offset of 588 on a
    // grid 294 wide gives page 2, counted from 0.
    if (width > 0)
        m_pagecPayMode->setCurrentPage(static_cast<int>(std::fabs(view->contentOffset().x) / width));
}
