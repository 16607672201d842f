/*
 * Builds the payment pages and places what is on them. A static create() makes the view and its
 * children once, without useful frames; layoutSubviews() later gives the children their places
 * from the page's current size, and on three pages drawRect() paints lines and panels behind them.
 * Children are reached through raw pointers that stay valid because the base class holds a
 * reference to them until the page dies. The status-bar orientation, and on some pages the device
 * type, picks between sets of constants. Layout and drawing share these numbers without sharing
 * code, so a change in one method usually needs the same change in the other.
 */
#include "LumoPaymentPages.h"

#include "CGContext.h"
#include "LumoDeviceHandle.h"
#include "LumoResourceHandle.h"
#include "UIWindow.h"

USING_NS_EM;

namespace {

// Ground of the success, failure, SMS result and wallet-result pages, and of the lower area on the
// SMS confirmation page, whose own ground is white.
const UIColor kPageGrey = UIColor::colorWithRGB255(244, 244, 244);

// Sets colour and width on each call, so the result does not depend on what was drawn before. Both
// settings stay on the context afterwards: code that strokes after a call must set its own.
void Line(CGContext* c, float x0, float y0, float x1, float y1, float width)
{
    CGContextSetStrokeColorWithColor(c, UIColor::grayColor());
    CGContextSetLineWidth(c, width);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, x0, y0);
    CGContextAddLineToPoint(c, x1, y1);
    CGContextStrokePath(c);
}

// Derives the new font from the one the label already has, so only the point size changes. A
// setFont() made later replaces this size.
void Size(UILabel* l, float points)
{
    l->setFont(l->font().fontWithSize(points));
}

// The button comes back without a frame, a target or a parent. The create() methods keep it and
// add it to the page, layoutSubviews() places it, and the controller adds the target.
UIButton* ImageButton(const char* image)
{
    UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
    b->setBackgroundImage(LumoResourceHandle::imageAt(image), kUIControlStateNormal);
    return b;
}

// Takes an object fresh from new, runs its frame initializer and gives the one reference from new
// to the autorelease pool. The caller must retain the view or add it to a parent before the pool
// drains. An object that is already autoreleased must not be passed in, or it would be released
// once too often.
template <class V> V* Made(V* v, const EMBounds& frame)
{
    v->initWithFrame(frame);
    v->autorelease();
    return v;
}

} // namespace

// Gives back the one reference that keep() took for each entry. The UIView destructor runs after
// this body, so the subview links still exist while the loop runs.
LumoPaymentPage::~LumoPaymentPage()
{
    for (UIView* v : m_owned)
        v->release();
}

// Makes a label without size that keep() holds for the page's lifetime. With a null parent it goes
// on the page itself; with a group as parent, its later frame counts from that group's corner. The
// clear background lets the grey or white ground behind it show through.
UILabel* LumoPaymentPage::label(const std::string& text, UIView* parent)
{
    UILabel* l = keep(UILabel::create(EMBounds(0, 0, 0, 0)));
    l->setBackgroundColor(UIColor::clearColor());
    l->setText(text);
    (parent ? parent : this)->addSubview(l);
    return l;
}

// 1 portrait, 2 landscape, 0 any other orientation.
int LumoPaymentPage::turn()
{
    // Asked afresh at each call, so a page stores no orientation that could go stale. Orientation
    // 3 gives 2 and orientation 0 gives 0. The callers treat 0 differently: the two SMS pages skip
    // layout and drawing, while the success page takes it as portrait.
    const int o = UIApplication::sharedApplication()->statusBarOrientation();
    return o == 1 || o == 2 ? 1 : o == 3 || o == 4 ? 2 : 0;
}

// --- SMS confirmation -------------------------------------------------------------------------

LumoSMSPayment* LumoSMSPayment::create(const EMBounds& frame)
{
    auto* v = Made(new LumoSMSPayment(), frame);
    v->setBackgroundColor(UIColor::whiteColor());
    v->m_lblOrderAmountTitle = v->label("订单金额", nullptr);
    // The order amount and the sum start blank; showSMSPaymentView() in the controller fills both.
    v->m_lblOrderAmount = v->label("", nullptr);
    v->m_lblOrderAmount->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblSMSCostTitle = v->label("短信通讯费", nullptr);
    // The 0.1 stands in three places that must agree: this label, the prompt text below, and
    // showSMSPaymentView(), which adds it to the fee to get the sum.
    v->m_lblSMSCost = v->label("0.1", nullptr);
    v->m_lblSMSCost->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblSumCostTitle = v->label("实际支付金额", nullptr);
    v->m_lblSumCost = v->label("", nullptr);
    v->m_lblSumCost->setTextAlignment(kNSTextAlignmentRight);
    v->m_lblCostUnit = v->label("元", nullptr);
    // The sum label is left out of this list because it gets red instead of grey.
    for (UILabel* l : { v->m_lblOrderAmountTitle, v->m_lblOrderAmount, v->m_lblSMSCostTitle, v->m_lblSMSCost,
                        v->m_lblSumCostTitle, v->m_lblCostUnit })
        l->setTextColor(UIColor::grayColor());
    v->m_lblSumCost->setTextColor(UIColor::redColor());
    // A plain view, whatever the prefix suggests. It is the parent of the prompt and the bottom
    // label, so the frames of those two count from its top edge and not from the page's.
    v->m_imgvBottomBg = v->keep(Made(new UIView(), EMBounds(0, 0, 0, 0)));
    v->m_imgvBottomBg->setBackgroundColor(kPageGrey);
    v->addSubview(v->m_imgvBottomBg);
    v->m_lblPrompt = v->label("温馨提示：\n短信支付将产生0.1元通信费用，由联通收取。点击“确认支付”完成支付。点击“返回”更换其它支付方式。"
                              "如有任何疑问拨打客服电话：",
                              v->m_imgvBottomBg);
    v->m_lblPrompt->setTextColor(UIColor::grayColor());
    Size(v->m_lblPrompt, 12);
    // Zero means no limit on lines. The prompt has a line break of its own and is also too long
    // for one row.
    v->m_lblPrompt->setNumberOfLines(0);
    // The button is a child of the page, not of the lower area it is drawn over, so its frame is
    // in page coordinates.
    v->m_btnSubmit = v->keep(ImageButton("Payment/Common/submit"));
    v->addSubview(v->m_btnSubmit);
    v->m_lblAddition = v->label("", v->m_imgvBottomBg);
    Size(v->m_lblAddition, 10);
    v->m_lblAddition->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblAddition->setNumberOfLines(0);
    return v;
}

void LumoSMSPayment::layoutSubviews()
{
    // In an orientation that is neither portrait nor landscape the children keep the frames of the
    // last layout; before a first layout those are empty.
    const int t = turn();
    if (!t)
        return;
    const bool portrait = t == 1;
    const float W = frame().size.width, H = frame().size.height;
    // Tops of the three rows, which are 30 points high each. In portrait they cover 10 to 40, 50
    // to 80 and 100 to 130; in landscape 5 to 35, 40 to 70 and 80 to 110.
    const float r1 = portrait ? 10 : 5, r2 = portrait ? 50 : 40, r3 = portrait ? 100 : 80;
    // b is the top of the lower area. total is the width of the sum label and unitX is its right
    // edge: 145 + 80 = 225 in portrait, 145 + 160 = 305 in landscape. The sum is right-aligned, so
    // its last digit ends where the unit label starts. Change these two values together.
    const float b = portrait ? 150 : 120, total = portrait ? 80 : 160, unitX = portrait ? 225 : 305;
    m_lblOrderAmountTitle->setFrame(EMBounds(25, r1, 120, 30));
    m_lblSMSCostTitle->setFrame(EMBounds(25, r2, 120, 30));
    m_lblSumCostTitle->setFrame(EMBounds(25, r3, 120, 30));
    m_lblOrderAmount->setFrame(EMBounds(145, r1, W - 145, 30));
    m_lblSMSCost->setFrame(EMBounds(145, r2, W - 145, 30));
    m_lblSumCost->setFrame(EMBounds(145, r3, total, 30));
    m_lblCostUnit->setFrame(EMBounds(unitX, r3, 30, 30));
    // Centred, and 10 points below the prompt: the prompt ends at b + 10 + 60 = b + 70 in page
    // coordinates. With W = 320 the button starts at x = 120.
    m_btnSubmit->setFrame(EMBounds((W - 80) / 2, b + 80, 80, 30));
    m_imgvBottomBg->setFrame(EMBounds(0, b, W, H - b));
    m_lblPrompt->setFrame(EMBounds(25, 10, W - 50, 60));
    // Subtracting b turns a page position into one inside the lower area. With H = 480 and b = 150
    // the label's top is 280 there, which is 430 on the page.
    m_lblAddition->setFrame(EMBounds(0, H - b - 50, W, 60));
    // The button lies over the lower area.
    bringSubviewToFront(m_btnSubmit);
}

void LumoSMSPayment::drawRect(CGContext* context, const EMBounds&)
{
    const int t = turn();
    if (!context || !t)
        return;
    const bool portrait = t == 1;
    // Must equal b in layoutSubviews(), as the full-width line below marks the top edge of the
    // lower area. The shorter row line falls in the gap above the sum row: 89 lies between 80 and
    // 100 in portrait, 77 between 70 and 80 in landscape.
    const float b = portrait ? 150 : 120;
    // The row line keeps its place whatever the width.
    if (portrait)
        Line(context, 20, 89, 300, 89, 1);
    else
        Line(context, 20, 77, 460, 77, 1);
    Line(context, 0, b, frame().size.width, b, 1);
}

// --- SMS result -------------------------------------------------------------------------------

LumoSMSResultV* LumoSMSResultV::create(const EMBounds& frame)
{
    auto* v = Made(new LumoSMSResultV(), frame);
    v->setBackgroundColor(kPageGrey);
    // The five labels start blank and sit directly on the page; showSMSResultView() supplies their
    // texts. Those are sentences of varying length, hence no line limit on any of them.
    v->m_lblInfo1 = v->label("", nullptr);
    v->m_lblInfo2 = v->label("", nullptr);
    v->m_lblInfo3 = v->label("", nullptr);
    v->m_lblRemark = v->label("", nullptr);
    v->m_lblAddition = v->label("", nullptr);
    for (UILabel* l : { v->m_lblInfo1, v->m_lblInfo2, v->m_lblInfo3, v->m_lblRemark, v->m_lblAddition })
        l->setNumberOfLines(0);
    v->m_lblInfo1->setTextColor(UIColor::redColor());
    v->m_lblInfo2->setTextColor(UIColor::redColor());
    v->m_lblRemark->setTextColor(UIColor::grayColor());
    for (UILabel* l : { v->m_lblInfo1, v->m_lblInfo2, v->m_lblInfo3 })
        Size(l, 15);
    Size(v->m_lblRemark, 13);
    Size(v->m_lblAddition, 10);
    return v;
}

void LumoSMSResultV::layoutSubviews()
{
    const int t = turn();
    if (!t)
        return;
    const bool portrait = t == 1;
    const float W = frame().size.width, H = frame().size.height;
    const float x = portrait ? 35 : 60, w = portrait ? W - 70 : W - 120;
    // Reads the frame a label has at this moment, so the labels must be placed from top to bottom.
    // Placing one before the label above it would use that label's previous frame.
    auto bottom = [](UIView* v) { return v->frame().origin.y + v->frame().size.height; };
    // In portrait the stack runs 55 to 115, 125 to 185, 195 to 275 and, for the remark, 290 to
    // 370. In landscape it runs 25 to 65, 75 to 115, 125 to 165 and 180 to 220. drawRect() relies
    // on these numbers for its panel and dividing line.
    m_lblInfo1->setFrame(EMBounds(x, portrait ? 55 : 25, w, portrait ? 60 : 40));
    m_lblInfo2->setFrame(EMBounds(x, bottom(m_lblInfo1) + 10, w, portrait ? 60 : 40));
    m_lblInfo3->setFrame(EMBounds(x, bottom(m_lblInfo2) + 10, w, portrait ? 80 : 40));
    m_lblRemark->setFrame(EMBounds(x, bottom(m_lblInfo3) + 15, w, portrait ? 80 : 40));
    // Tied to the bottom edge and not to the stack. In portrait its top, H - 60, is also where
    // drawRect() puts the lowest line.
    m_lblAddition->setFrame(EMBounds(x, portrait ? H - 60 : H - 35, w, 35));
}

void LumoSMSResultV::drawRect(CGContext* context, const EMBounds&)
{
    const int t = turn();
    if (!context || !t)
        return;
    const float w = frame().size.width, H = frame().size.height;
    const bool portrait = t == 1;
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextSetStrokeColorWithColor(context, UIColor::whiteColor());
    // Fill and stroke are both white, so the panel shows no outline of another colour.
    CGContextSetLineWidth(context, 0);
    CGContextBeginPath(context);
    // The last two values are width and height. The panel ends at 40 + 340 = 380 in portrait and
    // 10 + 225 = 235 in landscape, and the second line of each branch below runs along that edge.
    CGContextAddRect(context, portrait ? EMBounds(20, 40, w - 40, 340) : EMBounds(40, 10, w - 80, 225));
    CGContextDrawPath(context, kCGPathFillStroke);
    if (portrait) {
        // 285 lies between the end of the third info label at 275 and the start of the remark at
        // 290. The landscape line at 170 does the same between 165 and 180.
        Line(context, 35, 285, w - 35, 285, 0.3f);
        Line(context, 20, 380, w - 20, 380, 0.3f);
        Line(context, 0, H - 60, w, H - 60, 0.3f);
    } else {
        Line(context, 55, 170, w - 55, 170, 0.3f);
        Line(context, 40, 235, w - 40, 235, 0.3f);
    }
}

// --- success ----------------------------------------------------------------------------------

LumoPaymentSuccessV* LumoPaymentSuccessV::create(const EMBounds& frame)
{
    auto* v = Made(new LumoPaymentSuccessV(), frame);
    v->setBackgroundColor(kPageGrey);
    // Only this label and the bottom one start blank and are filled by the controller. The other
    // five carry their fixed text from here.
    v->m_lblSeq = v->label("", nullptr);
    v->m_lblSeq->setTextColor(UIColor::colorWithRGB255(51, 51, 51));
    Size(v->m_lblSeq, 12);
    v->m_lblPaymentResult = v->label("您的订单已提交 等待系统处理！", nullptr);
    v->m_lblPaymentResult->setTextColor(UIColor::colorWithRGB255(105, 176, 48));
    Size(v->m_lblPaymentResult, 16);
    v->m_lblPaymentResult->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblTimeMes = v->label("系统会在20分钟内下发道具及充值奖励！", nullptr);
    v->m_lblTimeMes->setTextColor(UIColor::colorWithRGB255(102, 102, 102));
    Size(v->m_lblTimeMes, 12);
    v->m_lblTimeMes->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblExplation = v->label("特别说明：", nullptr);
    v->m_lblExplation->setTextColor(UIColor::colorWithRGB255(102, 102, 102));
    Size(v->m_lblExplation, 14);
    v->m_lblExpositive = v->label("1. 卡类支付属于延时类支付，故由于网络延迟及处理情况，可能会有10至40分钟的延迟；\n2. "
                                  "账号或密码输入错误、或是卡内金额不足以支付本次交易，都会导致支付失败。",
                                  nullptr);
    v->m_lblExpositive->setTextColor(UIColor::colorWithRGB255(102, 102, 102));
    Size(v->m_lblExpositive, 12);
    // The text holds two numbered points that wrap on a narrow page, so the number of lines is
    // left open.
    v->m_lblExpositive->setNumberOfLines(0);
    v->m_lblRemark = v->label("在未获取到购买物品之前，请务必保管好您的充值卡，以避免不必要的损失！\n有任何疑问，请联系客服人员处理，谢谢！",
                              nullptr);
    v->m_lblRemark->setTextColor(UIColor::colorWithRGB255(231, 76, 60));
    Size(v->m_lblRemark, 12);
    v->m_lblRemark->setNumberOfLines(0);
    v->m_lblAddition = v->label("", nullptr);
    Size(v->m_lblAddition, 10);
    v->m_lblAddition->setNumberOfLines(0);
    return v;
}

void LumoPaymentSuccessV::layoutSubviews()
{
    const float W = frame().size.width, H = frame().size.height;
    m_lblAddition->setTextAlignment(kNSTextAlignmentCenter);
    if (LumoDeviceHandle::deviceType() == 2) {
        // The tablet column is 400 wide and centred, as is the 500-wide panel in drawRect(), which
        // leaves 50 points on either side. y0 is the panel's top plus 2. On a 768 by 1024 page the
        // panel starts at 134 and 269.6, the column at 184 and 271.6. The two formulas must stay
        // in step.
        const float x0 = (W - 400) / 2;
        const float y0 = static_cast<float>((H - 350) * 0.4 + 2);
        m_lblSeq->setFrame(EMBounds(x0, y0, 400, 30));
        m_lblPaymentResult->setFrame(EMBounds(x0, y0 + 40, 400, 30));
        m_lblExplation->setFrame(EMBounds(x0, y0 + 93, 400, 19));
        m_lblExpositive->setFrame(EMBounds(x0, y0 + 110, 400, 80));
        // The tablet column has room for larger type than the 12 points set in create().
        Size(m_lblExpositive, 15);
        m_lblRemark->setFrame(EMBounds(x0, y0 + 190, 400, 60));
        m_lblAddition->setFrame(EMBounds(x0, H - 30, 400, 15));
        // The tablet page gives the time message no place.
        m_lblTimeMes->setFrame(EMBounds(0, 0, 0, 0));
        return;
    }
    // Comparing with 2 makes an unknown orientation count as portrait, so this page gets a full
    // layout in any case. drawRect() uses the same test.
    const bool portrait = turn() != 2;
    m_lblSeq->setFrame(EMBounds(15, 20, W - 30, 12));
    m_lblPaymentResult->setFrame(EMBounds(15, 68, W - 30, 16));
    m_lblTimeMes->setFrame(EMBounds(15, 90, W - 30, 13));
    // The explanation starts below the line that drawRect() draws: 166 against a line at 150 in
    // portrait, 128 against 120 in landscape. The time message above ends at 103 in both.
    m_lblExplation->setFrame(EMBounds(15, portrait ? 166 : 128, W - 30, 19));
    m_lblExpositive->setFrame(EMBounds(15, portrait ? 195 : 138, W - 30, portrait ? 72 : 60));
    m_lblRemark->setFrame(EMBounds(15, portrait ? 287 : 203, W - 30, portrait ? 50 : 40));
    m_lblAddition->setFrame(EMBounds(15, H - 30, W - 30, 15));
    if (!portrait)
        Size(m_lblExpositive, 12);
}

void LumoPaymentSuccessV::drawRect(CGContext* context, const EMBounds&)
{
    if (!context)
        return;
    const float W = frame().size.width, H = frame().size.height;
    const bool portrait = turn() != 2;
    if (LumoDeviceHandle::deviceType() == 2) {
        // If the picture cannot be found the panel is skipped, and the line below is still drawn.
        if (UIImage* panel = LumoResourceHandle::imageAt("Payment/iPad/ipad10"))
            panel->drawInRect(EMBounds((W - 500) / 2, static_cast<float>((H - 350) * 0.4), 500, 350));
        if (portrait)
            Line(context, 172, 340, 600, 340, 1);
        else
            Line(context, 300, 230, 727, 230, 1);
        return;
    }
    if (portrait)
        Line(context, 15, 150, 300, 150, 1);
    else
        Line(context, 15, 120, W - 30, 120, 1);
}

// --- failure ----------------------------------------------------------------------------------

LumoPaymentFailed* LumoPaymentFailed::create(const EMBounds& frame)
{
    auto* v = Made(new LumoPaymentFailed(), frame);
    v->setBackgroundColor(kPageGrey);
    // The content view is the parent of the result picture and both message groups, so moving it
    // moves them all. It is an image view because the tablet layout gives it a panel picture.
    v->m_vContent = v->keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    v->addSubview(v->m_vContent);
    v->m_imgvResult = v->keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    v->m_vContent->addSubview(v->m_imgvResult);
    v->m_vCardPaymentFailed = v->keep(Made(new UIView(), EMBounds(0, 0, 0, 0)));
    // Both groups start hidden. The controller shows one of them and sets the result picture
    // before it puts the page up.
    v->m_vCardPaymentFailed->setHidden(true);
    v->m_vContent->addSubview(v->m_vCardPaymentFailed);
    v->m_lblExpositive = v->label("", v->m_vCardPaymentFailed);
    v->m_lblExpositive->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblExpositive->setNumberOfLines(0);
    v->m_lblRemark = v->label("", v->m_vCardPaymentFailed);
    v->m_lblRemark->setTextColor(UIColor::redColor());
    Size(v->m_lblRemark, 13);
    v->m_lblRemark->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblRemark->setNumberOfLines(0);
    v->m_vPageNotFound = v->keep(Made(new UIView(), EMBounds(0, 0, 0, 0)));
    v->m_vPageNotFound->setHidden(true);
    v->m_vContent->addSubview(v->m_vPageNotFound);
    v->m_lblPageNotFoundInfoMain = v->label("网络异常,请检查网络连接设置", v->m_vPageNotFound);
    v->m_lblPageNotFoundInfoMain->setTextAlignment(kNSTextAlignmentCenter);
    // A child of the page and not of the content view, because it is placed against the page's
    // bottom edge.
    v->m_lblAddition = v->label("", nullptr);
    Size(v->m_lblAddition, 10);
    v->m_lblAddition->setTextAlignment(kNSTextAlignmentCenter);
    v->m_lblAddition->setNumberOfLines(0);
    return v;
}

void LumoPaymentFailed::layoutSubviews()
{
    const bool tablet = LumoDeviceHandle::deviceType() == 2;
    const float W = frame().size.width, H = frame().size.height;
    const float S = tablet ? 400 : 300, T = tablet ? 280 : 200;
    // Only the tablet has a panel picture; on other devices null leaves the content view without
    // an image.
    m_vContent->setImage(tablet ? LumoResourceHandle::imageAt("Payment/iPad/ipad10") : nullptr);
    // Centred, then raised by a share of the height. A 320 by 480 phone page gives x = 10 and y =
    // 140 - 32 = 108.
    m_vContent->setFrame(tablet ? EMBounds((W - 400) / 2, (H - 280) / 2 - H / 25, S, T)
                                : EMBounds((W - 300) / 2, (H - 200) / 2 - H / 15, S, T));
    // The picture's frame depends on which group is visible, so the hidden flags must be set
    // before this runs. If both were visible the card group would win; with neither, the picture
    // gets no room. Each frame is centred in the content view: 185 + 15 = 200 is half of 400, and
    // 70 + 80 = 150 is half of 300.
    if (!m_vCardPaymentFailed->isHidden())
        m_imgvResult->setFrame(tablet ? EMBounds(185, 40, 30, 90) : EMBounds(135, 0, 30, 90));
    else if (!m_vPageNotFound->isHidden())
        m_imgvResult->setFrame(tablet ? EMBounds(120, 40, 160, 90) : EMBounds(70, 0, 160, 90));
    else
        m_imgvResult->setFrame(EMBounds(0, 0, 0, 0));
    if (tablet)
        Size(m_lblExpositive, 15);
    // Read back after the choice above, so both groups sit under whichever picture frame was set:
    // 40 + 90 + 10 = 140 on a tablet, 0 + 90 + 20 = 110 elsewhere.
    const EMBounds pic = m_imgvResult->frame();
    const float Y = pic.origin.y + pic.size.height + (tablet ? 10 : 20);
    m_vCardPaymentFailed->setFrame(EMBounds(0, Y, S, 20));
    m_vPageNotFound->setFrame(EMBounds(0, Y, S, 20));
    m_lblExpositive->setFrame(EMBounds(0, 0, S, 20));
    // Below the group's own 20 points: groups do not clip.
    m_lblRemark->setFrame(EMBounds(0, 30, S, 40));
    m_lblPageNotFoundInfoMain->setFrame(EMBounds(0, 0, S, 20));
    m_lblAddition->setFrame(EMBounds(0, H - 35, W, 30));
}

// --- wallet result ----------------------------------------------------------------------------

LumoAlipaysafeResult* LumoAlipaysafeResult::create(const EMBounds& frame)
{
    auto* v = Made(new LumoAlipaysafeResult(), frame);
    v->setBackgroundColor(kPageGrey);
    v->m_lblNoteTitle = v->label("选择支付结果", nullptr);
    v->m_lblNoteContent = v->label("支付结果异常关闭,请选择", nullptr);
    v->m_lblNoteContent->setTextColor(UIColor::grayColor());
    // The two buttons let the player state how the payment ended; the controller passes the answer
    // on to the game.
    v->m_btnSuccess = v->keep(ImageButton("Payment/Common/waitedPaySuccess"));
    v->addSubview(v->m_btnSuccess);
    v->m_btnFailed = v->keep(ImageButton("Payment/Common/waitedPayFailed"));
    v->addSubview(v->m_btnFailed);
    v->m_lblAddition = v->label("", nullptr);
    Size(v->m_lblAddition, 10);
    v->m_lblAddition->setNumberOfLines(0);
    return v;
}

void LumoAlipaysafeResult::layoutSubviews()
{
    const float W = frame().size.width, H = frame().size.height;
    // Placed ahead of the device check, so this label gets its frame on every device type.
    m_lblAddition->setFrame(EMBounds(30, H - 30, W - 60, 30));
    if (LumoDeviceHandle::deviceType() == 2)
        return;
    m_lblNoteTitle->setFrame(EMBounds(25, 10, W - 50, 20));
    m_lblNoteContent->setFrame(EMBounds(25, 35, W - 50, 20));
    m_btnSuccess->setFrame(EMBounds(25, 65, 126, 47));
    // Starts 20 points to the right of the first button, at 171, and ends at 297, which still fits
    // a width of 320.
    m_btnFailed->setFrame(EMBounds(25 + 126 + 20, 65, 126, 47));
}
