/*
 * Shows queued broadcast lines one after another on a strip. Update runs once a frame as a small
 * state machine: with no active line it pops one from SystemData, then it raises the text, holds
 * it, scrolls it left and waits again, each stage opened by the flag the stage before it sets.
 * Reset clears those flags so that a later frame can take the next line, and the strip closes when
 * the queue is empty. The start position each line returns to is recorded in _OnInit.
 */
#include "BroadcastController.h"

#include <string>

#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreenOperator.h"
#include "BWUIWindow.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "SystemData.h"

using ember::EMCoord;
using ember::brightwork::BWBundle;

BroadcastController::BroadcastController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

void BroadcastController::_FindWidgets()
{
    m_text = FindWidgetAs<ember::brightwork::BWUIRichLabel>("BroadcastWnd/BroadcastFrame/BroadcastBg/BroadcastText");
    m_background = FindWidgetAs<ember::brightwork::BWUIPanel>("BroadcastWnd/BroadcastFrame/BroadcastBg");
    m_ground = FindWidgetAs<ember::brightwork::BWUIPanel>("BroadcastWnd/BroadcastFrame/BroadcastGround");
}

void BroadcastController::_OnInit()
{
    if (!GetWindow() || !GetFrame()) {
        return;
    }
    if (auto* popup = ember::brightwork::BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()) {
        popup->AddWindow(GetWindow());
    }
    if (m_text && m_background) {
        m_startPoint = m_text->getPosition();
    }
}

void BroadcastController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void BroadcastController::ShowBroadcast()
{
    if (!IsOpened() && !IsOpening()) {
        OpenDefault();
    }
}

void BroadcastController::ShowStrip(bool on)
{
    m_background->SetVisible(on);
    m_text->SetVisible(on);
    if (m_ground) {
        m_ground->SetVisible(on);
    }
}

void BroadcastController::Reset()
{
    m_restTime = 0.0f;
    m_endTime = 0.0f;
    m_active = m_risen = m_rested = m_scrolled = m_finished = false;
    ShowStrip(false);
    m_text->setPosition(m_startPoint);
}

void BroadcastController::Update(float dt)
{
    if (!m_background || !m_text) {
        return;
    }
    SystemData* system = DynamicData::GetInstance()->GetData<SystemData>();
    if (!m_active) {
        if (!system || !system->HasBroadcast()) {
            return;
        }
        const std::string line = system->PopBroadcast();
        // An empty line is already off the queue here; the strip stays inactive and the next frame
        // tries the following one.
        if (line.empty()) {
            return;
        }
        m_active = true;
        ShowStrip(true);
        m_text->setPosition(m_startPoint);
        m_text->SetText(line.c_str());
        return;
    }
    const EMCoord at = m_text->getPosition();
    if (!m_risen) {
        // The strip's height per second: the rise takes the start depth over that height.
        float y = at.y + dt * m_background->GetSize().height;
        // Clamped so that a long frame cannot overshoot: from y -40 with a strip 40 high, a dt of
        // 0.05 adds 2, and the text reaches 0 after about one second.
        if (y >= 0.0f) {
            y = 0.0f;
            m_risen = true;
        }
        m_text->setPosition(EMCoord(0.0f, y));
    } else if (!m_rested) {
        m_text->setPosition(EMCoord(0.0f, 0.0f));
        m_restTime += dt;
        m_rested = m_restTime >= kRestSeconds;
    } else if (!m_scrolled) {
        // One point per frame, whatever the frame's length.
        const float x = at.x - 1.0f;
        m_text->setPosition(EMCoord(x, 0.0f));
        // The position is the measure, not time: a text 200 wide starts at x 0 and is out after
        // 200 frames.
        m_scrolled = x <= -m_text->GetSize().width;
        // The text has left the band: the strip's ground would stand empty over the screen for the
        // closing rest, so the whole strip hides until the next line.
        if (m_scrolled) {
            ShowStrip(false);
        }
    } else if (!m_finished) {
        m_text->setPosition(EMCoord(-m_text->GetSize().width, 0.0f));
        m_endTime += dt;
        if (m_endTime >= kRestSeconds) {
            m_finished = true;
            // This also clears m_finished and m_active, so when another line is queued the strip
            // stays open and the next Update pops it.
            Reset();
            if (!system || !system->HasBroadcast()) {
                CloseDefault();
            }
        }
    }
}
