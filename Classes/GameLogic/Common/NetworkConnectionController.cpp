/*
 * Slides a notice panel in and out by changing its bottom offset and keeps its label in step with
 * the connection retries. ShowNotice and HideNotice only set the wanted state and start a slide;
 * Update moves the panel while the screen is open and closes the screen once a hidden panel has
 * reached its outer position. _OnInit must measure the two end positions first, since each slide
 * aims at one of them. Retry counts arrive separately, through a notification that changes the
 * label and the restart button but does not open the screen.
 */
#include "NetworkConnectionController.h"

#include <cmath>
#include <cstring>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIEvent.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreenOperator.h"
#include "BWUIWindow.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameMain.h"
#include "LanguageConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIScreenOperatorManager;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kPanelPath = "NetworkConnectionWnd/NetworkConnectionFrame/NoticePanel";
const char* const kLabelPath = "NetworkConnectionWnd/NetworkConnectionFrame/NoticePanel/NoticeLabel";
const char* const kRestartPath = "NetworkConnectionWnd/NetworkConnectionFrame/NoticePanel/BtnRestart";

} // namespace

NetworkConnectionController::NetworkConnectionController(const char* layoutFile, const char* windowId,
                                                         BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
    AddObserver("on_network_connection_status_changed");
}

void NetworkConnectionController::_FindWidgets()
{
    m_panel = FindWidgetAs<BWUIPanel>(kPanelPath);
    m_label = FindWidgetAs<BWUIRichLabel>(kLabelPath);
    m_restart = FindWidgetAs<BWUIButton>(kRestartPath);
}

void NetworkConnectionController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* restart = FindWidgetAs<BWUIWidget>(kRestartPath)) {
        m_wedge.AddEventHandler(restart, ember::brightwork::BWUIEventType::Click,
                                &NetworkConnectionController::OnRestartClicked);
    }
}

void NetworkConnectionController::_OnInit()
{
    if (GetWindow() && GetFrame()) {
        if (auto* popup = BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()) {
            popup->AddWindow(GetWindow());
        }
    }
    if (!m_panel) {
        return;
    }
    // The layout puts the panel at the frame's top with y equal to its bottom offset; one panel
    // height more puts it just above the frame.
    m_panelHeight = m_panel->GetSize().height;
    // Both end positions are taken once from the untouched layout, before the panel is moved. With
    // y at 20 and a height of 90, the shown offset is 20 and the hidden one 110.
    m_shownOffset = m_panel->getPosition().y;
    m_hiddenOffset = m_shownOffset + m_panelHeight;
    m_panel->SetOffsetBottom(m_hiddenOffset);
    m_panel->SetVisible(true);
}

// Can be called repeatedly: the counter changes only when the flag does, and the slide continues
// from where the panel is.
void NetworkConnectionController::ShowNotice()
{
    if (!m_showing) {
        ++m_showCount;
    }
    m_showing = true;
    StartSlide();
    if (!IsOpened() && !IsOpening()) {
        OpenDefault();
    }
}

// Does not close the screen itself; Update does so after the panel has slid out.
void NetworkConnectionController::HideNotice()
{
    if (m_showing) {
        ++m_hideCount;
    }
    m_showing = false;
    StartSlide();
}

void NetworkConnectionController::ShowRetries(uint32_t count)
{
    if (!m_label) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (count == 0) {
        // The formatted string is a temporary that lives until the end of this statement, so its
        // pointer is good only for the call.
        m_label->SetText(language ? language->GetFormatString(kConnectingText).c_str() : "");
        return;
    }
    m_label->SetText(language ? language->GetFormatString(kRetriesText, count).c_str() : "");
    // Never hidden again by the screen: once shown, it stays for later notices.
    if (m_restart) {
        m_restart->SetVisible(true);
    }
}

// Plans the slide from the current offset, so a change of direction midway causes no jump. From
// 110 to 20 the distance is -90, which gives 0.3 seconds and a speed of -300; the sign carries the
// direction.
void NetworkConnectionController::StartSlide()
{
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    if (!m_panel) {
        return;
    }
    const float target = Target();
    const float current = m_panel->GetOffsetBottom();
    if (current == target) {
        m_speed = 0.0f;
        return;
    }
    const float distance = target - current;
    m_duration = std::fabs(distance) / kSlideSpeed;
    if (!(m_duration > 0.0f)) {
        m_duration = 0.0f;
        m_speed = 0.0f;
        return;
    }
    m_speed = distance / m_duration;
}

void NetworkConnectionController::Update(float dt)
{
    // No time is used up before the screen is open, so the slide is not lost behind the opening.
    if (!IsOpened()) {
        return;
    }
    if (m_duration > 0.0f && m_panel) {
        m_elapsed += dt;
        if (m_elapsed >= m_duration) {
            m_speed = 0.0f;
            m_duration = 0.0f;
            m_elapsed = 0.0f;
            // The last step sets the exact target instead of adding to the offset. This removes
            // rounding and overshoot, and the equality test below relies on it to see that the
            // panel is out.
            m_panel->SetOffsetBottom(Target());
        } else {
            m_panel->SetOffsetBottom(m_panel->GetOffsetBottom() + dt * m_speed);
        }
    }
    if (!m_showing && !IsClosing() && m_panel && m_panel->GetOffsetBottom() == m_hiddenOffset) {
        CloseDefault();
    }
}

void NetworkConnectionController::OnNotification(const char* name, ember::EMObject* data)
{
    if (!name || std::strcmp(name, "on_network_connection_status_changed")) {
        return;
    }
    // A null or differently typed object fails the cast and leaves the label as it was.
    if (BWBundle* bundle = dynamic_cast<BWBundle*>(data)) {
        ShowRetries(bundle->GetUInt32("network_connection_retry_times"));
    }
}

void NetworkConnectionController::OnRestartClicked(BWUIEvent*)
{
    GameMain::GetInstance()->OnChannelLogout();
}

// The label keeps its text between openings, so a retry count from an earlier notice is replaced
// by the connecting text.
void NetworkConnectionController::_OnOpenBegin()
{
    ShowRetries(0);
    GameController::_OnOpenBegin();
}

// Plans the slide again for the state wanted now. If the notice was hidden meanwhile and the panel
// is still outside, nothing moves and the next Update closes the screen.
void NetworkConnectionController::_OnOpened()
{
    StartSlide();
    GameController::_OnOpened();
}

void NetworkConnectionController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}
