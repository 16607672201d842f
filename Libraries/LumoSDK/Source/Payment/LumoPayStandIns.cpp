/*
 * Puts three simulated payment front ends on one shared panel controller: each entry point builds
 * a LumoStandInPanelVC with its own texts and a callback, and the index of the pressed button is
 * turned into that front end's result. The composer and the card panel are presented over a
 * controller the caller supplies, while the wallet opens a window of its own, tracked in two
 * file-level pointers. The panel creates its views on load, gives them sizes only at layout, and
 * passes on a single press.
 */
#include "LumoPayStandIns.h"

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "EMCommon.h"
#include "LumoFiles.h"
#include "LumoSettings.h"

USING_NS_EM;

namespace {

// JSON text of a string (the outbox's lines).
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool AppendLine(const std::string& path, const std::string& line)
{
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link. The 0600 mode
    // applies only when this call creates the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Text and line end go out in a single write, and a short write counts as failure.
    const std::string text = line + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A non-null window marks a wallet payment as open. It holds one retain, given back in the button
// callback; the panel pointer has no retain of its own, so both are cleared together.
UIWindow* s_walletWindow = nullptr;
LumoStandInPanelVC* s_walletPanel = nullptr;

} // namespace

// --- the panel --------------------------------------------------------------------------------

LumoStandInPanelVC* LumoStandInPanelVC::create(const std::string& title, const std::string& text,
                                               const std::vector<std::string>& buttons,
                                               std::function<void(int)> pressed)
{
    auto* vc = new LumoStandInPanelVC();
    vc->m_titleText = title;
    vc->m_bodyText = text;
    vc->m_names = buttons;
    vc->m_pressed = std::move(pressed);
    // The caller receives an autoreleased object and must present it or retain it to keep it.
    vc->autorelease();
    return vc;
}

LumoStandInPanelVC::~LumoStandInPanelVC()
{
    // These releases pair with the retains in viewDidLoad; if the view never loaded, the list is
    // empty and the pointers are null.
    for (UIButton* b : m_buttons)
        b->release();
    if (m_title)
        m_title->release();
    if (m_text)
        m_text->release();
    if (m_panel)
        m_panel->release();
}

void LumoStandInPanelVC::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::colorWithRGB255(0, 0, 0, 0.5f));
    m_panel = new UIView();
    m_panel->initWithFrame(EMBounds(0, 0, 0, 0));
    m_panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(m_panel);
    m_title = UILabel::create(EMBounds(0, 0, 0, 0));
    m_title->retain();
    m_title->setText(m_titleText);
    m_title->setTextAlignment(kNSTextAlignmentCenter);
    m_panel->addSubview(m_title);
    m_text = UILabel::create(EMBounds(0, 0, 0, 0));
    m_text->retain();
    m_text->setText(m_bodyText);
    m_text->setNumberOfLines(0);
    m_text->setFont(m_text->font().fontWithSize(13));
    m_panel->addSubview(m_text);
    for (size_t i = 0; i < m_names.size(); ++i) {
        UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
        b->retain();
        // The tag carries the button's position in m_names, which buttonClicked later hands to the
        // callback as the answer.
        b->setTag(static_cast<int>(i));
        b->setTitle(m_names[i], kUIControlStateNormal);
        b->setBackgroundColor(UIColor::colorWithRGB255(86, 116, 149));
        b->addTarget(this, uicontrol_selector(LumoStandInPanelVC::buttonClicked), kUIControlEventTouchUpInside);
        m_panel->addSubview(b);
        m_buttons.push_back(b);
    }
}

void LumoStandInPanelVC::viewDidLayoutSubviews()
{
    const EMExtent size = view()->frame().size;
    // At the full 300 by 180, the text runs from y 36 to 130 and the buttons from 136 to 170.
    // Three buttons get (300 - 40) / 3, about 86.7 each, with gaps of 10 between them and at both
    // edges.
    const float w = std::min(300.0f, size.width - 20), h = std::min(180.0f, size.height - 20);
    m_panel->setFrame(EMBounds((size.width - w) / 2, (size.height - h) / 2, w, h));
    m_title->setFrame(EMBounds(10, 8, w - 20, 24));
    m_text->setFrame(EMBounds(10, 36, w - 20, h - 36 - 50));
    const size_t n = m_buttons.size();
    const float bw = n ? (w - 10 * (n + 1)) / n : 0;
    for (size_t i = 0; i < n; ++i)
        m_buttons[i]->setFrame(EMBounds(10 + i * (bw + 10), h - 44, bw, 34));
}

void LumoStandInPanelVC::buttonClicked(UIControl* sender, UIEvent*)
{
    if (!m_pressed || !sender)
        return;
    // The answer may take the panel down: it runs once, with the controller kept to the end.
    retain();
    // The member is emptied before the call, so another press arriving during or after it returns
    // at the check above. The explicit null is needed because a moved-from std::function has an
    // unspecified state.
    auto pressed = std::move(m_pressed);
    m_pressed = nullptr;
    pressed(sender->tag());
    release();
}

// --- message composer -------------------------------------------------------------------------

bool LumoMessageComposer::canSendText()
{
    auto settings = LumoSettings::current();
    return settings && settings->smsComposer;
}

std::string LumoMessageComposer::outboxPath()
{
    // The file name is joined without a separator, so the folder path has to end in one.
    const std::string docs = LumoFiles::documentsPath();
    return docs.empty() ? std::string() : docs + "sms_outbox.jsonl";
}

LumoStandInPanelVC* LumoMessageComposer::present(UIViewController* presenter, const std::string& number,
                                                 const std::string& text, std::function<void(int)> done)
{
    // Without a presenter nothing is shown and `done` is never called.
    if (!presenter)
        return nullptr;
    LumoStandInPanelVC* panel = LumoStandInPanelVC::create(
        "短信（模拟，不会发出）", "收件人: " + number + "\n内容: " + text, { "发送", "取消" },
        [number, text, done](int index) {
            int result = LumoMessageComposer::kCancelled;
            if (index == 0) {
                const std::string path = outboxPath();
                const std::string line = "{\"to\": " + Quoted(number) + ", \"text\": " + Quoted(text) +
                                         ", \"time\": " + std::to_string(static_cast<long>(std::time(nullptr))) + "}";
                // The checks run left to right: the folder has to exist before the append can
                // create the file in it.
                if (!path.empty() && LumoFiles::makeFolder(LumoFiles::documentsPath(), 0700) && AppendLine(path, line)) {
                    result = LumoMessageComposer::kSent;
                } else {
                    EMLog("LumoSDK: the SMS outbox could not be written");
                    result = LumoMessageComposer::kFailed;
                }
            }
            if (done)
                done(result);
        });
    presenter->presentViewController(panel, true, nullptr);
    return panel;
}

// --- wallet -----------------------------------------------------------------------------------

LumoStandInPanelVC* LumoWalletService::panel()
{
    return s_walletPanel;
}

void LumoWalletService::pay(const std::string& orderText, const std::string&,
                            std::function<void(const LumoValue&)> completion)
{
    // The second request is dropped: its completion isn't called and the open panel stays as it
    // was.
    if (s_walletWindow) {
        EMLog("LumoSDK: a wallet payment is open already");
        return;
    }
    LumoStandInPanelVC* panel = LumoStandInPanelVC::create(
        "钱包支付（模拟，不收取费用）", orderText, { "成功", "失败", "取消" }, [completion](int index) {
            UIWindow* window = s_walletWindow;
            // The pointers are cleared before the completion runs, so the completion can itself
            // start a new payment. Dropping the root controller here happens inside the panel's
            // own button handler, which holds a retain on the panel until it returns.
            s_walletWindow = nullptr;
            s_walletPanel = nullptr;
            if (window) {
                window->setHidden(true);
                window->setRootViewController(nullptr);
                window->release();
            }
            LumoValue result = LumoValue::object();
            result.set("status", LumoValue::text(index == 0 ? "success" : index == 1 ? "failed" : "cancel"));
            if (completion)
                completion(result);
        });
    s_walletWindow = UIWindow::create(UIScreen::mainScreen()->bounds());
    // Balanced by the release in the button callback above.
    s_walletWindow->retain();
    s_walletWindow->setWindowLevel(UIWindow::kLevelAlert);
    s_walletWindow->setRootViewController(panel);
    s_walletPanel = panel;
    s_walletWindow->makeKeyAndVisible();
}

// --- bank-card plug-in ------------------------------------------------------------------------

bool LumoCardPlugin::start(const std::string& tn, const std::string& mode, UIViewController* controller,
                           Delegate* delegate)
{
    if (!controller || tn.empty()) {
        EMLog("LumoSDK: the card plug-in was not started (no controller or transaction)");
        return false;
    }
    LumoStandInPanelVC* panel = LumoStandInPanelVC::create(
        "银行卡支付（模拟，不收取费用）", "交易号: " + tn + "\n模式: " + mode, { "成功", "失败", "取消" },
        [controller, delegate](int index) {
            // The dismissal is requested before the delegate hears the answer. Controller and
            // delegate are captured as plain pointers, so both must outlive the panel.
            controller->dismissViewControllerAnimated(true, nullptr);
            if (delegate)
                delegate->UPPayPluginResult(index == 0 ? "success" : index == 1 ? "fail" : "cancel");
        });
    controller->presentViewController(panel, true, nullptr);
    return true;
}
