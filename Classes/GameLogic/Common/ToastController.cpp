/*
 * Shows short messages in a stack, each made of a label and a background panel. Show queues texts
 * while the window is closed and _OnOpened replays them; otherwise it gets a pair from TakePair,
 * appends it to the active list and lays out the stack. Update ages the toasts through staying and
 * fading, then RemoveToast pools the pair and closes the window after the last one. The active
 * list runs from oldest to newest, and both expiry and reuse depend on that order.
 */
#include "ToastController.h"

#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreenOperator.h"
#include "BWUIWindow.h"
#include "BaseDataConfig.h"
#include "CommonWidgetLookup.h"
#include "EMNodeRGBA.h"
#include "GameConfig.h"
#include "LanguageConfig.h"

using ember::EMCoord;
using ember::emSetOpacityRecursively;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIScreenOperatorManager;
using ember::brightwork::BWUISystem;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kTextPath = "ToastWnd/ToastFrame/ToastText";
const char* const kBackgroundPath = "ToastWnd/ToastFrame/ToastBg";
constexpr float kDefaultStayTime = 3.0f;
constexpr float kDefaultEraseTime = 3.0f;
constexpr unsigned kDefaultMaxCount = 7;

// The widget leaves its parent without cleanup, so the caller needs its own reference or the
// widget may be freed.
void Detach(BWUIWidget* widget)
{
    if (widget && widget->getParent()) {
        widget->removeFromParentAndCleanup(false);
    }
}

} // namespace

ToastController::ToastController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
    if (BWUISystem::HasInstance()) {
        m_textBaseHeight = m_backgroundBaseHeight = BWUISystem::GetInstance()->GetUISize().height / 2.0f;
    }
    ReadSettings();
}

ToastController::~ToastController()
{
    // A controller destroyed without its Destroy still gives back what it holds.
    _OnDestroy();
}

void ToastController::ReadSettings()
{
    // The defaults are set first so that they remain when the config is absent. _OnInit calls this
    // again, which picks up a config that was not there at construction.
    m_stayTime = kDefaultStayTime;
    m_eraseTime = kDefaultEraseTime;
    m_maxCount = kDefaultMaxCount;
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        m_stayTime = base->GetFloat("TOAST_STAY_TIME", kDefaultStayTime);
        m_eraseTime = base->GetFloat("TOAST_ERASE_TIME", kDefaultEraseTime);
        m_maxCount = base->GetUInt("MAX_TOAST_NUMS", kDefaultMaxCount);
    }
}

void ToastController::ShowText(const char* text)
{
    Show(text);
}

void ToastController::ShowTextId(uint32_t textId)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text = language ? language->GetFormatString(textId) : std::string();
    Show(text.c_str());
}

void ToastController::Show(const char* text)
{
    if (!text || !*text) {
        return;
    }
    if (!IsOpened()) {
        // The oldest waiting text goes only once the list is above the maximum.
        if (m_pendingTexts.size() > m_maxCount) {
            m_pendingTexts.pop_front();
        }
        // The text must be queued before opening, so that _OnOpened finds it even if the window
        // opens within the call.
        m_pendingTexts.push_back(text);
        OpenDefault();
        return;
    }
    BWUIRichLabel* label = nullptr;
    BWUIPanel* background = nullptr;
    if (!TakePair(label, background)) {
        return;
    }
    emSetOpacityRecursively(label, 255);
    emSetOpacityRecursively(background, 255);
    Detach(label);
    Detach(background);
    if (BWUIWidget* frame = GetFrame()) {
        frame->AddWidget(background);
        frame->AddWidget(label);
    }
    label->SetText(text);
    ToastItem item;
    item.label = label;
    item.background = background;
    m_activeToasts.push_back(item);
    LayoutToasts();
}

bool ToastController::TakePair(BWUIRichLabel*& label, BWUIPanel*& background)
{
    if (!m_textTemplate) {
        return false;
    }
    // New pairs are cloned until active and free ones together reach the maximum, even when a free
    // pair exists. With a maximum of 7, 3 active and 4 free pairs make 7, so the next text reuses
    // a free pair; with 7 active it takes over the oldest toast's.
    if (m_activeToasts.size() + m_freePairs.size() < m_maxCount) {
        BWUIRichLabel* l = dynamic_cast<BWUIRichLabel*>(m_textTemplate->Clone());
        BWUIPanel* b = m_backgroundTemplate ? dynamic_cast<BWUIPanel*>(m_backgroundTemplate->Clone()) : nullptr;
        if (!l || !b) {
            return false;
        }
        // The pair needs a reference of its own, because Show detaches it and the free list keeps
        // it between uses. DropPair gives the reference back.
        l->retain();
        b->retain();
        ++m_clonedPairs;
        label = l;
        background = b;
        return true;
    }
    if (m_activeToasts.size() < m_maxCount && !m_freePairs.empty()) {
        label = m_freePairs.front().label;
        background = m_freePairs.front().background;
        m_freePairs.pop_front();
        return true;
    }
    if (!m_activeToasts.empty()) {
        // The oldest toast gives its pair to the new text and vanishes at once.
        label = m_activeToasts.front().label;
        background = m_activeToasts.front().background;
        m_activeToasts.pop_front();
        return true;
    }
    return false;
}

void ToastController::LayoutToasts()
{
    float textHeight = m_textBaseHeight;
    float backgroundHeight = m_backgroundBaseHeight;
    // Walking from the newest toast puts it at the base height and older ones above. With base 100
    // and label heights of 20 for the newest and 30 for the one before, those stand at 100 and 120
    // and the next at 150.
    for (auto it = m_activeToasts.rbegin(); it != m_activeToasts.rend(); ++it) {
        if (!it->label || !it->background) {
            continue;
        }
        it->label->setPosition(EMCoord(it->label->getPosition().x, textHeight));
        it->background->setPosition(EMCoord(it->background->getPosition().x, backgroundHeight));
        const float step = it->label->GetSize().height;
        textHeight += step;
        backgroundHeight += step;
    }
    if (!m_activeToasts.empty()) {
        // The flag is needed for the newest alone, as each earlier toast got it in its own Show
        // call.
        m_activeToasts.back().laidOut = true;
    }
}

void ToastController::Update(float dt)
{
    for (auto it = m_activeToasts.begin(); it != m_activeToasts.end();) {
        ToastItem& item = *it;
        if (!item.laidOut || !item.label || !item.background) {
            ++it;
            continue;
        }
        // Pairs from the free list are hidden, so a toast becomes visible in its first update,
        // after it has its position.
        if (item.stayElapsed <= 0.0f && item.eraseElapsed <= 0.0f) {
            item.label->SetVisible(true);
            item.background->SetVisible(true);
        }
        if (item.stayElapsed < m_stayTime) {
            item.stayElapsed += dt;
            ++it;
        } else if (item.eraseElapsed < m_eraseTime) {
            // With an erase time of 3, 1.5 elapsed leaves 0.5 and an opacity of 127. An erase time
            // of 0 never reaches this division, since the test above fails.
            const float left = 1.0f - item.eraseElapsed / m_eraseTime;
            const unsigned char opacity = static_cast<unsigned char>(static_cast<int>(left * 255.0f));
            emSetOpacityRecursively(item.label, opacity);
            emSetOpacityRecursively(item.background, opacity);
            item.eraseElapsed += dt;
            ++it;
        } else {
            // The removal invalidates the iterator, so the walk starts again from the front. The
            // oldest toasts lie there and expire first, so nothing before the removed one is aged
            // twice.
            RemoveToast(it);
            it = m_activeToasts.begin();
        }
    }
}

void ToastController::RemoveToast(std::list<ToastItem>::iterator it)
{
    ToastItem item = *it;
    m_activeToasts.erase(it);
    if (m_freePairs.size() < m_maxCount) {
        item.label->SetVisible(false);
        item.background->SetVisible(false);
        emSetOpacityRecursively(item.label, 255);
        emSetOpacityRecursively(item.background, 255);
        ToastItem pair;
        pair.label = item.label;
        pair.background = item.background;
        m_freePairs.push_back(pair);
    } else {
        DropPair(item);
    }
    if (m_activeToasts.empty()) {
        CloseDefault();
    }
}

void ToastController::DropPair(ToastItem& item)
{
    if (item.label) {
        item.label->removeFromParentAndCleanup(true);
        item.label->release();
        item.label = nullptr;
    }
    if (item.background) {
        item.background->removeFromParentAndCleanup(true);
        item.background->release();
        item.background = nullptr;
    }
}

void ToastController::_FindWidgets()
{
    m_textTemplate = FindWidgetAs<BWUIRichLabel>(kTextPath);
    m_backgroundTemplate = FindWidgetAs<BWUIPanel>(kBackgroundPath);
}

void ToastController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
}

void ToastController::_OnInit()
{
    if (!GetWindow() || !GetFrame()) {
        // These were not retained yet, so they are cleared here; _OnDestroy would otherwise
        // release references this object never took.
        m_textTemplate = nullptr;
        m_backgroundTemplate = nullptr;
        return;
    }
    if (auto* popup = BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()) {
        popup->AddWindow(GetWindow());
    }
    if (m_textTemplate && m_backgroundTemplate) {
        // The templates serve only for cloning: held here, out of the window.
        for (BWUIWidget* t : { static_cast<BWUIWidget*>(m_textTemplate), static_cast<BWUIWidget*>(m_backgroundTemplate) }) {
            // Retained before detaching, as the window may hold the only other reference. The
            // anchor at the bottom centre makes a position's y the lower edge, which lets
            // LayoutToasts stack by height.
            t->retain();
            t->setAnchorPoint(EMCoord(0.5f, 0.0f));
            t->SetPositionType(ember::brightwork::kBWPositionAbsolute);
            Detach(t);
        }
        m_textBaseHeight = m_textTemplate->getPosition().y;
        m_backgroundBaseHeight = m_backgroundTemplate->getPosition().y;
    } else {
        m_textTemplate = nullptr;
        m_backgroundTemplate = nullptr;
    }
    ReadSettings();
}

void ToastController::_OnOpened()
{
    std::list<std::string> pending;
    // Show appends to m_pendingTexts again if the window does not yet count as opened, so the loop
    // runs over a separate list.
    pending.swap(m_pendingTexts);
    for (const std::string& text : pending) {
        Show(text.c_str());
    }
    GameController::_OnOpened();
}

void ToastController::_OnDestroy()
{
    m_pendingTexts.clear();
    for (ToastItem& item : m_activeToasts) {
        DropPair(item);
    }
    m_activeToasts.clear();
    for (ToastItem& item : m_freePairs) {
        DropPair(item);
    }
    m_freePairs.clear();
    // Nulled pointers and emptied lists leave nothing to release in a second run, which the
    // destructor's call relies on.
    EM_SAFE_RELEASE_NULL(m_textTemplate);
    EM_SAFE_RELEASE_NULL(m_backgroundTemplate);
    m_wedge.RemoveAllEventHandlers();
}
