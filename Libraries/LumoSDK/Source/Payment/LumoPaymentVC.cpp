/*
 * Runs a payment from the choice of a mode to its result. The main view is built once from the
 * server's payment info; a tap on a mode either sends a deal request, hands over to the game, or
 * opens the card form, whose submit button sends a card request. Replies arrive through a small
 * helper object that can outlive the controller, and are routed to a page, a web view, the card
 * plugin or the wallet. The pages go through setPage(), which swaps the container's content. The
 * chosen mode, the pay scale and the SMS deal are kept in members between these steps, so a later
 * step relies on the earlier one having run.
 */
#include "LumoPaymentVC.h"

#include <cstdlib>

#include "CALayer.h"
#include "EMCommon.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoFoundation.h"
#include "LumoPayContainerV.h"
#include "LumoPaymentMainV.h"
#include "LumoPaymentPages.h"
#include "LumoPaymentRecords.h"
#include "LumoResourceHandle.h"
#include "LumoSDK.h"
#include "UIAlertView.h"
#include "UIGestureRecognizer.h"

USING_NS_EM;

namespace {

const char* const kWait = "请等待...";
const char* const kFailedImage = "Payment/Common/State/payFailed";

bool Blank(const std::string& text)
{
    return LumoFoundation::stringIsnilOrEmptyOrSpace(text.c_str());
}

// Keeps empty parts and returns at least one part, so callers may read parts[0] unchecked. "30.00"
// at '.' gives "30" and "00", "10," at ',' gives "10" and an empty part, and an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Removes each occurrence and searches again from the start, so a piece that forms when its
// neighbours join goes too. piece must not be empty: an empty string is found every time and the
// loop would not end.
std::string Without(std::string text, const std::string& piece)
{
    for (size_t at; (at = text.find(piece)) != std::string::npos;)
        text.erase(at, piece.size());
    return text;
}

// Two decimals, rounded: 30 becomes "30.00". snprintf cuts a text that is too long for the buffer
// and does not write past it.
std::string Fixed2(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.2f", value);
    return buf;
}

// The value after the first "=" of a "name=value" part; nothing without "=".
std::optional<std::string> ValueOf(const std::string& part)
{
    const size_t eq = part.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    // Later "=" signs stay in the value: "a=b=c" gives "b=c". A part such as "a=" gives an empty
    // string, which still counts as present.
    return part.substr(eq + 1);
}

LumoBaseWindow* Window()
{
    return LumoBaseWindow::instance();
}

// The tag is the button's only link to its data: an index into the payment types for a mode
// button, the amount itself for an amount button.
UIButton* PlainButton(int tag)
{
    UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
    b->setTag(tag);
    b->layer()->setCornerRadius(5);
    return b;
}

} // namespace

// Receives the request answers by action name and passes them to the controller. It holds a plain
// pointer back, which the controller's destructor clears, so a late answer is dropped.
LumoPaymentVC::Replies::Replies(LumoPaymentVC* vc) : m_vc(vc)
{
    // The name must match the string given with the request in payModeButtonClicked(), character
    // for character.
    answerAction("receiveUnCardPaymentResultWithData:andError:", [this](const std::any& a) {
        // The pointer form of any_cast gives null when the answer holds another type, and such an
        // answer is ignored.
        const auto* r = std::any_cast<LumoPayReply>(&a);
        if (!m_vc || !r)
            return;
        // Handling a reply can close the window and drop other references to the controller. The
        // extra reference keeps it alive until the handler returns, and the local copy stays
        // usable when the last release clears m_vc.
        LumoPaymentVC* vc = m_vc;
        vc->retain();
        vc->receiveUnCardPaymentResultWithData(*r);
        vc->release();
    });
    answerAction("receiveCardPaymentResultWithData:andError:", [this](const std::any& a) {
        const auto* r = std::any_cast<LumoPayReply>(&a);
        if (!m_vc || !r)
            return;
        LumoPaymentVC* vc = m_vc;
        vc->retain();
        vc->receiveCardPaymentResultWithData(*r);
        vc->release();
    });
}

LumoPaymentVC* LumoPaymentVC::create()
{
    auto* vc = new LumoPaymentVC();
    vc->autorelease();
    return vc;
}

LumoPaymentVC::LumoPaymentVC()
{
    // The reference from new belongs to the controller and is given back in the destructor.
    m_replies = new Replies(this);
}

LumoPaymentVC::~LumoPaymentVC()
{
    // A reply still in flight finds no controller.
    m_replies->m_vc = nullptr;
    // Drops only the controller's own reference. Another holder can keep the object alive, which
    // is why its back pointer is cleared first.
    m_replies->release();
    if (m_mainView) {
        // The recognizer has this controller as its target, so it is taken off the label in case
        // the main view lives on elsewhere.
        if (m_tap)
            m_mainView->lblPublicityInfo()->removeGestureRecognizer(m_tap);
        m_mainView->release();
    }
    if (m_tap)
        m_tap->release();
    if (m_smsPayment)
        m_smsPayment->release();
    if (m_cardPayment)
        m_cardPayment->release();
    if (m_container)
        m_container->release();
    if (m_paymentBaseInfo)
        m_paymentBaseInfo->release();
}

LumoPaymentVC::Replies* LumoPaymentVC::replies()
{
    return m_replies;
}

// Retains the new object before releasing the old one, so passing the current object again does
// not destroy it. The main view copies its texts and modes from this object once, when it is first
// built, so the info has to be set before that.
void LumoPaymentVC::setPaymentBaseInfo(LumoPaymentServerInfoEnt* info)
{
    if (info)
        info->retain();
    if (m_paymentBaseInfo)
        m_paymentBaseInfo->release();
    m_paymentBaseInfo = info;
}

void LumoPaymentVC::viewDidLoad()
{
    UIApplication::sharedApplication()->setStatusBarHidden(true);
    // The container frames whatever page is shown and carries the close and back buttons. It is
    // retained here and released in the destructor, so pages can be swapped without checking who
    // else holds it.
    m_container = LumoPayContainerV::create(view()->bounds());
    m_container->retain();
    m_container->setAutoresizingMask(kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight);
    view()->addSubview(m_container);
    m_container->vNavTitle()->btnClose()->addTarget(this, uicontrol_selector(LumoPaymentVC::btnCloseClicked),
                                                    kUIControlEventTouchUpInside);
    m_container->vNavTitle()->btnBack()->addTarget(this, uicontrol_selector(LumoPaymentVC::btnGoBackClicked),
                                                   kUIControlEventTouchUpInside);
    m_payScale = 1.0f;
    // Without info there is nothing to build from yet, and the container stays without a page
    // until showMainView() is called with info in place.
    if (m_paymentBaseInfo)
        showMainView();
}

void LumoPaymentVC::viewDidLayoutSubviews()
{
    const std::string& version = UIDevice::currentDevice()->systemVersion();
    // atoi() reads the digits up to the first dot: "8.1" gives 8 and "10.3" gives 10, which a
    // comparison of the texts would put below 8.
    if (std::atoi(version.c_str()) >= 8)
        view()->setFrame(Window()->bounds());
}

// The one place where a page is put into the container. back decides whether the back button is
// offered; the close button is shown on every page.
void LumoPaymentVC::setPage(UIView* page, bool back)
{
    // Asking for the view loads it if needed and so runs viewDidLoad(), which creates m_container.
    // Without this call the next line could meet a null container.
    view();
    m_container->setContentView(page);
    m_container->vNavTitle()->btnBack()->setHidden(!back);
    m_container->vNavTitle()->btnClose()->setHidden(false);
}

void LumoPaymentVC::alert(const std::string& title, const std::string& message)
{
    UIAlertView::create(title, message, nullptr, "确定")->show();
}

// --- main view --------------------------------------------------------------------------------

std::vector<std::pair<std::string, int>> LumoPaymentVC::availableTypeInfo(const std::vector<std::string>& codes)
{
    // Drops two codes but keeps the position each remaining code had in the full list. {
    // "alipaysafe", "upmp", "JUNNET" } gives upmp with 1 and JUNNET with 2. These numbers become
    // button tags that index payType(), so they must not be renumbered after filtering.
    std::vector<std::pair<std::string, int>> offered;
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] != "alipaysafe" && codes[i] != "unionpay")
            offered.emplace_back(codes[i], static_cast<int>(i));
    return offered;
}

// Builds the main view at the first call that has info and shows the same view again on later
// calls. Going back therefore brings up the view as the player left it. With neither a view nor
// info it shows nothing.
void LumoPaymentVC::showMainView()
{
    view();
    LumoPaymentServerInfoEnt* info = m_paymentBaseInfo;
    if (!m_mainView && info) {
        m_mainView = LumoPaymentMainV::create(UIScreen::mainScreen()->bounds());
        m_mainView->retain();
        LumoPaymentMainV* v = m_mainView;
        v->lblSeqNo()->setText(info->dealseq());
        v->lblGameName()->setText(info->gname());
        v->lblCommodity()->setText(info->subject());
        v->lblAmount()->setText(info->fee());
        v->lblAddition()->setText(info->gsvc());
        v->btnRecommendMode()->addTarget(this, uicontrol_selector(LumoPaymentVC::payModeButtonClicked),
                                         kUIControlEventTouchUpInside);
        v->btnPaymentSubmit()->addTarget(this, uicontrol_selector(LumoPaymentVC::btnSubmitClicked),
                                         kUIControlEventTouchUpInside);
        const LumoValue& message = info->messageData();
        if (!message.isObject()) {
            v->btnPublicityInfo()->setHidden(true);
        } else {
            const std::string url = message["msg_tourl"].asText();
            // Name and detail go on separate lines, and the hint to tap is added only when there
            // is an address to open. The recognizer is attached in both cases; btnMsgClicked()
            // checks the address again.
            v->lblPublicityInfo()->setText(message["msg_name"].asText() + "\n" + message["msg_detail"].asText() +
                                           (Blank(url) ? std::string() : std::string("请点击查看详细...")));
            m_tap = UITapGestureRecognizer::create(this, uigesture_selector(LumoPaymentVC::btnMsgClicked));
            m_tap->retain();
            v->lblPublicityInfo()->addGestureRecognizer(m_tap);
        }
        std::vector<std::string> codes;
        for (LumoPaymentTypeEnt* t : info->payType())
            codes.push_back(t->code());
        // The buttons the view already has must leave the screen before their list is replaced
        // below, or they would stay visible with no one tracking them.
        for (UIButton* b : v->selectionPayModeBtnArray())
            b->removeFromSuperview();
        std::vector<UIButton*> buttons;
        // The recommended group stays hidden unless the loop below meets its payment type.
        v->lblRecommendModeTitle()->setHidden(true);
        v->imgvRecommendModeBg()->setHidden(true);
        v->btnRecommendMode()->setHidden(true);
        bool recommended = false;
        for (const auto& [code, tag] : availableTypeInfo(codes)) {
            // This type uses the fixed recommend button in place of one in the scrolling list. The
            // button takes the type's index as its tag, so the same click handler serves it.
            if (code == "4182paywap") {
                v->btnRecommendMode()->setTag(tag);
                recommended = true;
                continue;
            }
            // Picture names are in lower case: "JUNNET" looks for
            // "Payment/Common/paymentType/junnet". The cast to unsigned char is needed because
            // tolower() is undefined for negative values.
            std::string lower = code;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            UIImage* image = LumoResourceHandle::imageAt(("Payment/Common/paymentType/" + lower).c_str());
            // A type without a picture is not offered at all.
            if (!image)
                continue;
            UIButton* b = PlainButton(tag);
            b->setImage(image, kUIControlStateNormal);
            b->addTarget(this, uicontrol_selector(LumoPaymentVC::payModeButtonClicked), kUIControlEventTouchUpInside);
            v->scroPayMode()->addSubview(b);
            buttons.push_back(b);
        }
        if (recommended) {
            v->lblRecommendModeTitle()->setHidden(false);
            v->imgvRecommendModeBg()->setHidden(false);
            v->btnRecommendMode()->setHidden(false);
        }
        v->setSelectionPayModeBtnArray(buttons);
        v->setNeedsLayout();
    }
    if (m_mainView)
        setPage(m_mainView, false);
}

// Checks the tag, works out the pay scale, marks the button and stores the chosen code. After that
// there are three ways on: a deal request for modes without a card, a handover to the game for
// cmgbsdk, and the card form for the rest.
void LumoPaymentVC::payModeButtonClicked(UIControl* sender, UIEvent*)
{
    LumoPaymentServerInfoEnt* info = m_paymentBaseInfo;
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (!sender || !info || sender->tag() < 0 || static_cast<size_t>(sender->tag()) >= info->payType().size())
        return;
    LumoPaymentTypeEnt* type = info->payType()[sender->tag()];
    const std::string& scale = type->payScale();
    // Only a scale above 1 counts and is announced: "1.2" gives 1.2, while "1", "0.5", a blank or
    // a text that is not a number leaves 1. The stored scale multiplies the fee of an SMS deal.
    const double value = Blank(scale) ? 1.0 : std::atof(scale.c_str());
    if (!Blank(scale) && value > 1) {
        alert("温馨提示", "资费标准调整，当前支付方式需要按订单金额的" + scale + "倍进行支付。");
        m_payScale = static_cast<float>(value);
    } else {
        m_payScale = 1.0f;
    }
    // The red border is the only sign of the choice, so it is removed from the recommend button
    // and from the list unless they hold the sender.
    sender->layer()->setBorderColor(UIColor::redColor());
    sender->layer()->setBorderWidth(2);
    if (sender != m_mainView->btnRecommendMode())
        m_mainView->btnRecommendMode()->layer()->setBorderWidth(0);
    for (UIButton* b : m_mainView->selectionPayModeBtnArray())
        if (b != sender)
            b->layer()->setBorderWidth(0);
    // Made at the first choice and reused for later ones.
    if (!m_cardPayment) {
        m_cardPayment = LumoCardPaymentEnt::create();
        m_cardPayment->retain();
    }
    const std::string code = type->code();
    // Stored for later steps: btnSubmitClicked() sends this code, and showSMSResultView() uses it
    // to find the type again.
    m_cardPayment->setPaytype(code);
    if (code == "chinaunicom") {
        const std::string& fee = info->fee();
        // More than one dot means the fee is not a number: "30.00" gives two parts and passes,
        // "1.2.3" gives three and is reported as a server error.
        const std::vector<std::string> parts = Split(fee, '.');
        if (Blank(fee) || parts.size() > 2) {
            alert("错误。", "服务器信息错误");
            return;
        }
        const long whole = std::atol(parts[0].c_str());
        // Only whole amounts from fmin to fmax pass, both ends included. "30.00" passes the first
        // test because "00" reads as 0, while "30.50" is refused. With fmax at 30, a fee of 30 is
        // accepted and 31 is not.
        if ((parts.size() == 2 && std::atol(parts[1].c_str()) >= 1) || whole > std::atol(type->fmax().c_str()) ||
            whole < std::atol(type->fmin().c_str())) {
            alert("暂不支持当前订单面额，请选择其他充值方式。", "联通短信支付仅支持30元以下整额订单");
            return;
        }
    }
    // Codes whose deal can be requested at once, with no card number to enter. A code not listed
    // here goes on to the checks below the loop.
    static const char* const kUnCard[] = { "alipaywap", "tenpaywap", "4182paywap", "upmp",
                                           "mo9paywap", "pppaywap", "chinaunicom" };
    for (const char* c : kUnCard) {
        if (code == c) {
            LumoPaymentHandle::requestPayMakeDeal({ { "token", info->token() },
                                                    { "paytype", code },
                                                    { "appScheme", info->appScheme() },
                                                    { "analyFee", info->fee() },
                                                    { "analyOid", info->oid() },
                                                    { "analysub", info->subject() } },
                                                  replies(), "receiveUnCardPaymentResultWithData:andError:");
            // Covers the window until the reply; receiveUnCardPaymentResultWithData() takes it
            // down first thing.
            Window()->displayCustomAlertViewForWatting(kWait);
            return;
        }
    }
    if (code == "cmgbsdk") {
        LumoSDK::tellDelegate(LumoSDKDelegate::kSubmitMobilePay, [](LumoSDKDelegate* d) { d->submitMobilePay(); });
        // Closing the window may drop the last other reference to this controller. The retain,
        // with an autorelease afterwards, keeps the object alive until the running action is over.
        // The delegate is told before the window closes.
        retain();
        Window()->close();
        autorelease();
        return;
    }
    // A prepaid card.
    std::vector<std::pair<std::string, std::string>> amounts;
    if (!Blank(type->cfl())) {
        const std::vector<std::string> shown = Split(type->cfl(), ',');
        // Removing the currency sign leaves the commas alone, so both lists have the same length.
        // "10元,30元" gives the titles "10元" and "30元" and the numbers "10" and "30".
        const std::vector<std::string> tags = Split(Without(type->cfl(), "元"), ',');
        if (shown.size() == tags.size() && !shown.empty())
            for (size_t i = 0; i < shown.size(); ++i)
                amounts.emplace_back(shown[i], tags[i]);
    }
    // Amounts of the previously chosen card must go before the new ones are added, since the cards
    // may offer different values.
    for (UIButton* b : m_mainView->selectionAmountBtnArray())
        b->removeFromSuperview();
    std::vector<UIButton*> buttons;
    for (const auto& [text, tag] : amounts) {
        // The tag is the amount itself, 30 for "30元", and amountButtonClicked() reads it back as
        // the card fee.
        UIButton* b = PlainButton(std::atoi(tag.c_str()));
        b->layer()->setBorderWidth(3);
        b->layer()->setBorderColor(UIColor::whiteColor());
        b->setTitle(text, kUIControlStateNormal);
        b->addTarget(this, uicontrol_selector(LumoPaymentVC::amountButtonClicked), kUIControlEventTouchUpInside);
        m_mainView->vCardPayContent()->addSubview(b);
        buttons.push_back(b);
    }
    m_mainView->setSelectionAmountBtnArray(buttons);
    // These flags only tell the main view what to show; the setNeedsLayout() at the end makes it
    // arrange itself anew.
    m_mainView->setIsShowCardPayment(true);
    m_mainView->setIsShowAllPayMode(false);
    m_mainView->lblCardNoDescription()->setText("(" + type->cnl() + ")");
    m_mainView->lblCardPwdDescription()->setText("(" + type->cpl() + ")");
    m_mainView->lblCardPaymentDescription()->setText(type->ctl());
    m_mainView->setIsScrollToAmountSelection(true);
    m_mainView->setNeedsLayout();
}

void LumoPaymentVC::amountButtonClicked(UIControl* sender, UIEvent*)
{
    if (!sender || !m_cardPayment)
        return;
    for (UIButton* b : m_mainView->selectionAmountBtnArray()) {
        // All amount buttons get the same width and differ only in colour, so a new choice also
        // clears the earlier one.
        b->layer()->setBorderWidth(2);
        b->layer()->setBorderColor(b == sender ? UIColor::redColor() : UIColor::whiteColor());
    }
    // The card fee is kept as text with two decimals, so the button for 50 stores "50.00".
    m_cardPayment->setCardfee(Fixed2(sender->tag()));
}

// Sends the card request once a mode, a number, a password and an amount are there. Each missing
// entry stops it with its own message and leaves the form as it is.
void LumoPaymentVC::btnSubmitClicked(UIControl*, UIEvent*)
{
    if (!m_cardPayment || !m_paymentBaseInfo)
        return;
    LumoPaymentServerInfoEnt* info = m_paymentBaseInfo;
    // This type pays the whole order fee. Setting it before the amount check lets the check pass
    // without a chosen amount button.
    if (m_cardPayment->paytype() == "JUNNET")
        m_cardPayment->setCardfee(info->fee());
    // The card number and password go into the request only, never into a log.
    const std::string number = m_mainView->txtCardNo()->text();
    const std::string password = m_mainView->txtCardPwd()->text();
    if (Blank(number) || Blank(password)) {
        alert("提示", "账号或密码不能为空");
        return;
    }
    if (Blank(m_cardPayment->cardfee())) {
        alert("提示", "请选择金额");
        return;
    }
    // The amount, number and password are packed into the single reqdata field. The action name at
    // the end must match the second one registered in Replies.
    LumoPaymentHandle::requestPayCardMakeDeal(
        { { "token", info->token() },
          { "paytype", m_cardPayment->paytype() },
          { "reqdata", LumoPaymentHandle::makeCardReqdata(
                           { { "cardfee", m_cardPayment->cardfee() }, { "cardnum", number }, { "cardpwd", password } }) },
          { "analyFee", info->fee() },
          { "analyOid", info->oid() },
          { "analysub", info->subject() } },
        replies(), "receiveCardPaymentResultWithData:andError:");
    Window()->displayCustomAlertViewForWatting(kWait);
}

void LumoPaymentVC::btnMsgClicked(UIGestureRecognizer*)
{
    // The tap can arrive when the message has no address, as the recognizer is attached
    // regardless; nothing happens then.
    if (!m_paymentBaseInfo || !m_paymentBaseInfo->messageData().isObject())
        return;
    const std::string url = m_paymentBaseInfo->messageData()["msg_tourl"].asText();
    if (!Blank(url))
        showMsgWapViewWithUrl(url);
}

void LumoPaymentVC::btnCloseClicked(UIControl*, UIEvent*)
{
    // Closing the window lets this controller go: keep it to the end of the action.
    retain();
    LumoPaymentHandle::payCallBackGame();
    autorelease();
}

void LumoPaymentVC::btnGoBackClicked(UIControl*, UIEvent*)
{
    showMainView();
}

// --- deal outcomes ----------------------------------------------------------------------------

void LumoPaymentVC::receiveCardPaymentResultWithData(const LumoPayReply& r)
{
    // Taken down before any branch, so the waiting notice goes away on success and on each kind of
    // failure.
    Window()->hideCustomAlertView();
    // Must come before the reply is read: the code after it dereferences r.reply without a further
    // check.
    if (LumoPaymentHandle::unreadable(r)) {
        showNetErrorFailed();
        return;
    }
    const std::string code = LumoPaymentHandle::codeOf(*r.reply);
    if (code == "0")
        showPaymentSuccessView();
    else
        showCardPaymentFailedView(code);
}

// Routes the answer for modes without a card. An unreadable reply and a code other than "0" end on
// a failure page; after that the payment type decides what respdata means and who continues.
void LumoPaymentVC::receiveUnCardPaymentResultWithData(const LumoPayReply& r)
{
    Window()->hideCustomAlertView();
    if (LumoPaymentHandle::unreadable(r)) {
        showNetErrorFailed();
        return;
    }
    const LumoValue& reply = *r.reply;
    const std::string code = LumoPaymentHandle::codeOf(reply);
    const std::string type = reply["paytype"].asText();
    const std::string data = reply["respdata"].asText();
    if (code != "0") {
        // A refused SMS deal gets a page with a back button, so another mode can be chosen; the
        // other modes get one without.
        if (type == "chinaunicom")
            showSMSServerBackFailedView(code);
        else
            showUnCardPaymentFailedView(code);
        return;
    }
    if (type == "chinaunicom") {
        // A number and a text are needed: a reply without them is a failure, shown with its code.
        const size_t amp = data.find('&');
        // respdata splits at the first "&", and each half at its first "=". "a=123&b=x=y&z" gives
        // the number "123" and the text "x=y&z", so the text may contain both signs.
        std::optional<std::string> number, text;
        if (amp != std::string::npos) {
            number = ValueOf(data.substr(0, amp));
            text = ValueOf(data.substr(amp + 1));
        }
        if (!number || !text) {
            EMLog("LumoSDK: an SMS deal came without its number and text");
            showUnCardPaymentFailedView(code);
            return;
        }
        if (m_smsPayment)
            m_smsPayment->release();
        m_smsPayment = LumoSMSPaymentEnt::create();
        m_smsPayment->retain();
        m_smsPayment->setPhoneNo(*number);
        m_smsPayment->setContent(*text);
        // atol() reads the whole part only, which is enough here as payModeButtonClicked() lets no
        // fractions through for this type. A fee of "30.00" with a scale of 1.2 gives 36.
        m_smsPayment->setFee(static_cast<float>(std::atol(m_paymentBaseInfo->fee().c_str())) * m_payScale);
        showSMSPaymentView();
    } else if (type == "upmp") {
        // The container leaves the screen before the plugin starts. The outcome comes back through
        // UPPayPluginResult().
        m_container->removeFromSuperview();
        LumoCardPlugin::start(data, "00", this, this);
    } else if (type == "alipaysafe") {
        // Copied before the window closes, because the wallet call below still needs it.
        const std::string scheme = m_paymentBaseInfo->appScheme();
        retain();
        Window()->close();
        autorelease();
        // The callback captures nothing of this controller, so it can run after the controller is
        // gone.
        LumoWalletService::pay(data, scheme, [](const LumoValue& result) {
            // The game books revenue on 1: only a payment that went through says so.
            const int paid = result.isObject() && result["status"].asText() == "success" ? 1 : 0;
            LumoSDK::tellDelegate(LumoSDKDelegate::kAlipayCallBack, [paid](LumoSDKDelegate* d) { d->alipayCallBack(paid); });
        });
    } else {
        // The remaining types deliver an address in respdata. The web view's delegate methods
        // below take this notice down when loading ends or fails.
        Window()->displayCustomAlertViewForWatting("正在加载...");
        showPaymentWapViewWithUrl(data);
    }
}

void LumoPaymentVC::UPPayPluginResult(const std::string& result)
{
    // Held for the length of the call, since handling the result may let this controller go.
    retain();
    LumoPaymentHandle::UPPayPluginResult(result);
    autorelease();
}

// --- pages ------------------------------------------------------------------------------------

void LumoPaymentVC::showSMSPaymentView()
{
    LumoSMSPayment* page = LumoSMSPayment::create(UIScreen::mainScreen()->bounds());
    page->lblAddition()->setText(m_paymentBaseInfo ? m_paymentBaseInfo->gsvc() : std::string());
    // Without an SMS deal the fee counts as 0. A fee of 36 shows as "36.00" and the sum, with the
    // message cost added, as "36.10".
    const double fee = m_smsPayment ? m_smsPayment->fee() : 0;
    page->lblOrderAmount()->setText(Fixed2(fee));
    page->lblSumCost()->setText(Fixed2(fee + 0.1));
    page->btnSubmit()->addTarget(this, uicontrol_selector(LumoPaymentVC::smsSend), kUIControlEventTouchUpInside);
    setPage(page, false);
}

void LumoPaymentVC::smsSend(UIControl*, UIEvent*)
{
    // Does nothing if the device cannot send texts or no deal is stored. The last test stops a
    // second tap from presenting another composer over the first.
    if (!LumoMessageComposer::canSendText() || !m_smsPayment || presentedViewController())
        return;
    // The callback uses this controller directly, so the controller has to exist until the
    // composer finishes.
    LumoMessageComposer::present(this, m_smsPayment->phoneNo(), m_smsPayment->content(),
                                 [this](int result) { messageComposeViewControllerDidFinishWithResult(result); });
}

// The result code is ignored: a sent and a cancelled message lead to the same page, and its text
// covers both cases.
void LumoPaymentVC::messageComposeViewControllerDidFinishWithResult(int)
{
    showSMSResultView();
}

// Looks up the type chosen earlier by its stored code and takes the first match. If none is found,
// the parts that depend on the type stay blank and the page is shown all the same.
void LumoPaymentVC::showSMSResultView()
{
    LumoPaymentServerInfoEnt* info = m_paymentBaseInfo;
    LumoPaymentTypeEnt* type = nullptr;
    if (info && m_cardPayment)
        for (LumoPaymentTypeEnt* t : info->payType())
            if (t->code() == m_cardPayment->paytype()) {
                type = t;
                break;
            }
    LumoSMSPayResultEnt* values = LumoSMSPayResultEnt::create();
    values->setExp(type ? type->exp() : std::string());
    values->setCsl(type ? type->csl() : std::string());
    values->setAdditionInfo(info ? info->gsvc() : std::string());
    LumoSMSResultV* page = LumoSMSResultV::create(EMBounds(0, 0, 0, 0));
    page->lblAddition()->setText(values->additionInfo());
    // The same time limit is named twice in this sentence, first as the period for sending and
    // then as the point where the payment lapses.
    page->lblInfo1()->setText("请在" + values->exp() + "分钟内发送支付短信，完成本次支付。超出" + values->exp() +
                              "分钟后，视为您自动放弃本次支付。");
    page->lblInfo2()->setText("如已发送短信，请关闭此界面并耐心等待。视联通中心处理速度差异，可能会有1-20分钟的延迟。");
    page->lblRemark()->setText("有任何疑问请拨打联通客服电话:" + values->csl() +
                               "如需更换支付方式或放弃本次订单，请直接关闭即可，不会扣除您的话费。");
    page->lblInfo3()->setText(type ? type->ctl() : std::string());
    // The page goes into the container while the composer still covers it, so the result is in
    // place when the composer slides away.
    setPage(page, false);
    dismissViewControllerAnimated(true, nullptr);
}

void LumoPaymentVC::showPaymentWapViewWithUrl(const std::string& url)
{
    auto* web = new UIWebView();
    web->initWithFrame(EMBounds(0, 0, 0, 0));
    web->autorelease();
    // The page lies on its own white ground: the game's screen must not show through its text.
    web->setOpaque(true);
    web->setBackgroundColor(UIColor::whiteColor());
    setPage(web, false);
    // The delegate is set before the request so that it does not miss the start of loading.
    web->setDelegate(this);
    web->loadRequest(url);
}

void LumoPaymentVC::showMsgWapViewWithUrl(const std::string& url)
{
    auto* web = new UIWebView();
    web->initWithFrame(EMBounds(0, 0, 0, 0));
    web->autorelease();
    // The page lies on its own white ground: the game's screen must not show through its text.
    web->setOpaque(true);
    web->setBackgroundColor(UIColor::whiteColor());
    // Unlike the payment web page this one offers the back button, which returns to the main view.
    setPage(web, true);
    web->setDelegate(this);
    web->loadRequest(url);
}

void LumoPaymentVC::webViewDidStartLoad(UIWebView*)
{
    // A page may load several times as the player moves through it, and each start raises the
    // notice again.
    Window()->displayCustomAlertViewForWatting("请稍后...");
}

void LumoPaymentVC::webViewDidFinishLoad(UIWebView*)
{
    Window()->hideCustomAlertView();
}

void LumoPaymentVC::webViewDidFailLoadWithError(UIWebView*, const std::string&)
{
    // Only the notice goes away; the web view stays in the container.
    Window()->hideCustomAlertView();
}

void LumoPaymentVC::showPaymentSuccessView()
{
    // Used for accepted card deals. The order number and the service text come from the payment
    // info, or stay blank without it.
    LumoPaymentSuccessV* page = LumoPaymentSuccessV::create(UIScreen::mainScreen()->bounds());
    page->lblAddition()->setText(m_paymentBaseInfo ? m_paymentBaseInfo->gsvc() : std::string());
    page->lblSeq()->setText("订单编号：" + (m_paymentBaseInfo ? m_paymentBaseInfo->dealseq() : std::string()));
    setPage(page, false);
}

// Shared by the card, non-card, SMS and unreadable-reply failures, which differ only in their
// texts and the back button.
void LumoPaymentVC::failurePage(const std::string& headline, const std::string& remark, bool back)
{
    LumoPaymentFailed* page = LumoPaymentFailed::create(UIScreen::mainScreen()->bounds());
    page->lblAddition()->setText(m_paymentBaseInfo ? m_paymentBaseInfo->gsvc() : std::string());
    page->imgvResult()->setImage(LumoResourceHandle::imageAt(kFailedImage));
    page->lblExpositive()->setText(headline);
    page->lblRemark()->setText(remark);
    // The flags are set before the page is shown because LumoPaymentFailed::layoutSubviews() sizes
    // the picture by them.
    page->vCardPaymentFailed()->setHidden(false);
    page->vPageNotFound()->setHidden(true);
    setPage(page, back);
}

void LumoPaymentVC::showCardPaymentFailedView(const std::string& code)
{
    // This code has its own text, which asks the player to correct the entry; any other code asks
    // for a new purchase. Both texts end with the code.
    if (code == "1013")
        failurePage("输入格式错误或面额不足", "请返回重新输入！错误代码:" + code, false);
    else
        failurePage("请求失效或支付失败", "请返回游戏重新购买、充值！错误代码:" + code, false);
}

void LumoPaymentVC::showUnCardPaymentFailedView(const std::string& code)
{
    failurePage("出错啦!支付失败", "错误代码:" + code, false);
}

void LumoPaymentVC::showSMSServerBackFailedView(const std::string& code)
{
    // The text tells the player to press back, so this failure must show the back button.
    failurePage("订单提交失败(" + code + ")", "请点击返回按钮重新选择支付方式或点击关闭按钮放弃本次支付", true);
}

void LumoPaymentVC::showNetErrorFailed()
{
    failurePage("出错啦!支付失败", "服务器忙, 请稍后重试", false);
}

void LumoPaymentVC::showPageNotFoundFailedView()
{
    LumoPaymentFailed* page = LumoPaymentFailed::create(UIScreen::mainScreen()->bounds());
    page->lblAddition()->setText(m_paymentBaseInfo ? m_paymentBaseInfo->gsvc() : std::string());
    page->imgvResult()->setImage(LumoResourceHandle::imageAt("Payment/Common/State/notFind"));
    // The reverse of failurePage(): the network group with its built-in text is shown, so no
    // headline or remark is set.
    page->vCardPaymentFailed()->setHidden(true);
    page->vPageNotFound()->setHidden(false);
    setPage(page, false);
}

void LumoPaymentVC::showAlipaysafeResultView()
{
    LumoAlipaysafeResult* page = LumoAlipaysafeResult::create(EMBounds(0, 0, 0, 0));
    page->lblAddition()->setText(m_paymentBaseInfo ? m_paymentBaseInfo->gsvc() : std::string());
    // Each button reports to the game and closes the window, so a single tap ends this page.
    page->btnSuccess()->addTarget(this, uicontrol_selector(LumoPaymentVC::alipaysafeSuccess),
                                  kUIControlEventTouchUpInside);
    page->btnFailed()->addTarget(this, uicontrol_selector(LumoPaymentVC::alipaysafeFailed), kUIControlEventTouchUpInside);
    setPage(page, false);
}

void LumoPaymentVC::alipaysafeSuccess(UIControl*, UIEvent*)
{
    // Holds the controller through the delegate call and the closing, either of which may drop the
    // other references. The game hears the result before the window goes.
    retain();
    LumoSDK::tellDelegate(LumoSDKDelegate::kAlipaysafeResult, [](LumoSDKDelegate* d) { d->alipaysafeResult("success"); });
    Window()->close();
    autorelease();
}

void LumoPaymentVC::alipaysafeFailed(UIControl*, UIEvent*)
{
    // Same order as for success, with "failed" as the result.
    retain();
    LumoSDK::tellDelegate(LumoSDKDelegate::kAlipaysafeResult, [](LumoSDKDelegate* d) { d->alipaysafeResult("failed"); });
    Window()->close();
    autorelease();
}
