#include "CommunicateController.h"

#include <algorithm>
#include <vector>

#include "BWBundle.h"
#include "BWUIFrame.h"
#include "BWUIScreenOperator.h"
#include "BWUIWindow.h"
#include "CommonWidgetLookup.h"
#include "GameHelper.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAnimation;
using ember::brightwork::BWUIScreenOperatorManager;

namespace {

const char* const kAnimationPath = "CommunicateWnd/CommunicateFrame/CommunicateAnimation";
// The language text of the time-out toast.
constexpr uint32_t kTimeOutTextId = 100025;

// Negative kinds compare as large unsigned ones and are refused with them.
bool KindInRange(int kind)
{
    return static_cast<unsigned>(kind) < static_cast<unsigned>(CommunicateController::kKindCount);
}

} // namespace

CommunicateController::CommunicateController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

bool CommunicateController::Begin(int kind, float timeOut)
{
    if (!KindInRange(kind)) {
        return false;
    }
    const float seconds = timeOut > 0.0f ? timeOut : kDefaultTimeOut;
    auto it = m_entries.find(kind);
    if (it == m_entries.end()) {
        Entry entry;
        entry.kind = kind;
        entry.timeOut = seconds;
        m_entries.emplace(kind, entry);
    } else if (it->second.done) {
        // An entry ended this frame and begun again is a new wait: left marked done it would vanish
        // on the next frame and the new request would have no indicator and no time-out.
        it->second.elapsed = 0.0f;
        it->second.timeOut = seconds;
        it->second.done = false;
    }
    if (!IsOpened()) {
        OpenDefault();
    }
    return true;
}

void CommunicateController::End(int kind)
{
    if (!KindInRange(kind)) {
        return;
    }
    auto it = m_entries.find(kind);
    if (it != m_entries.end()) {
        it->second.done = true;
    }
}

bool CommunicateController::IsWaiting(int kind) const
{
    auto it = m_entries.find(kind);
    return it != m_entries.end() && !it->second.done;
}

bool CommunicateController::IsAnyWaiting() const
{
    for (const auto& kv : m_entries) {
        if (!kv.second.done) {
            return true;
        }
    }
    return false;
}

void CommunicateController::Update(float dt)
{
    if (m_entries.empty()) {
        if (IsOpened() && !IsClosing()) {
            CloseDefault();
        }
        return;
    }
    // Each entry ages once per frame: a removal restarts the walk, but the kinds already aged this
    // frame are not aged again.
    std::vector<int> aged;
    bool restart = true;
    while (restart) {
        restart = false;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            Entry& entry = it->second;
            if (entry.done) {
                m_entries.erase(it);
                restart = true;
                break;
            }
            if (std::find(aged.begin(), aged.end(), entry.kind) == aged.end()) {
                entry.elapsed += dt;
                aged.push_back(entry.kind);
            }
            if (entry.elapsed < entry.timeOut) {
                continue;
            }
            const int kind = entry.kind;
            m_entries.erase(it);
            BWBundle* bundle = BWBundle::CreateRetained();
            bundle->PutInt32("bundle_communicate_type", kind);
            PostNotification("on_communicate_timeout", bundle);
            ShowToastById(kTimeOutTextId);
            restart = true;
            break;
        }
    }
    if (m_entries.empty()) {
        CloseDefault();
    }
}

void CommunicateController::_FindWidgets()
{
    m_animation = FindWidgetAs<BWUIAnimation>(kAnimationPath);
}

void CommunicateController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
}

void CommunicateController::_OnInit()
{
    if (GetWindow() && GetFrame()) {
        if (auto* popup = BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()) {
            popup->AddWindow(GetWindow());
        }
    }
    if (m_animation) {
        m_animation->SetDelegate(this);
    }
}

void CommunicateController::_OnOpenBegin()
{
    PostNotification("on_communicate_opened", nullptr);
    GameController::_OnOpenBegin();
}

void CommunicateController::_OnCloseBegin()
{
    PostNotification("on_communicate_closed", nullptr);
    GameController::_OnCloseBegin();
}

void CommunicateController::_OnOpened()
{
    if (m_animation) {
        m_animation->Play();
    }
    GameController::_OnOpened();
}

void CommunicateController::_OnClosed()
{
    if (m_animation) {
        m_animation->Stop();
    }
    GameController::_OnClosed();
}

void CommunicateController::OnAnimationFinished(BWUIAnimation* animation)
{
    if (animation && animation == m_animation) {
        // Play does nothing while the finished movement still counts as playing.
        m_animation->Stop();
        m_animation->Play();
    }
}

void CommunicateController::OnAnimationLoaded(BWUIAnimation* animation)
{
    // The armature may arrive after the window opened: it starts then.
    if (animation && animation == m_animation && IsOpened()) {
        m_animation->Play();
    }
}

void CommunicateController::_OnDestroy()
{
    m_entries.clear();
    m_wedge.RemoveAllEventHandlers();
    if (m_animation) {
        m_animation->SetDelegate(nullptr);
    }
    m_animation = nullptr;
}
