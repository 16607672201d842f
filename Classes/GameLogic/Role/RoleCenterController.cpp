/*
 * Finds five text fields and their buttons in the role centre's layout, asks the server for the
 * saved entries once the window is open, and sends the form back on a click. SetInfo puts given
 * texts on screen and decides which entries stay editable and which button shows. Field visibility
 * follows a path of its own: notifications feed m_covers, and UpdateFields turns that list and the
 * window's open and closing state into one show or hide for all the fields.
 */
#include "RoleCenterController.h"

#include <string>

#include "BWUIButton.h"
#include "BWUITextField.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUITextField;

namespace {

// The index here is also the index in m_fields, in SetInfo's texts and in OnSave's request, so 2
// is the e-mail in all of them. Reordering one alone would save an entry as another.
const char* const kFieldPaths[RoleCenterController::kFieldCount] = {
    "RoleCenterWnd/RoleCenterFrame/name_bg/value", "RoleCenterWnd/RoleCenterFrame/intimate_bg/value",
    "RoleCenterWnd/RoleCenterFrame/email_bg/value", "RoleCenterWnd/RoleCenterFrame/qq_bg/value",
    "RoleCenterWnd/RoleCenterFrame/phone_bg/value",
};

const char* const kTakenPicture = "ds_btn_geted.png";
const char* const kGetPicture = "role_c_get.png";

// Callers test the result and send nothing when it is null.
CharacterMessageProcesser* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
}

} // namespace

RoleCenterController::RoleCenterController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // OnNotification receives these names and lets CoverList tell a cover going up from one coming
    // down.
    AddObserver("on_communicate_opened");
    AddObserver("on_communicate_closed");
    AddObserver("on_message_box_opened");
    AddObserver("on_message_box_closed");
}

void RoleCenterController::_FindWidgets()
{
    for (int i = 0; i < kFieldCount; ++i) {
        m_fields[i] = FindWidgetAs<BWUITextField>(kFieldPaths[i]);
    }
    m_get = FindWidgetAs<BWUIButton>("RoleCenterWnd/RoleCenterFrame/get");
    m_save = FindWidgetAs<BWUIButton>("RoleCenterWnd/RoleCenterFrame/save");
    m_change = FindWidgetAs<BWUIButton>("RoleCenterWnd/RoleCenterFrame/change");
}

void RoleCenterController::_BindWidgetEvents()
{
    using ember::brightwork::BWUIEventType::Click;
    m_wedge.SetOwner(this);
    m_wedge.AddEventHandler(FindWidgetAs<BWUIButton>("RoleCenterWnd/RoleCenterFrame/BtnClose"), Click,
                            &RoleCenterController::OnClose);
    m_wedge.AddEventHandler(m_get, Click, &RoleCenterController::OnGet);
    m_wedge.AddEventHandler(m_save, Click, &RoleCenterController::OnSave);
    // Both buttons send the whole form through the same handler; SetInfo shows one or the other,
    // depending on whether a name is saved.
    m_wedge.AddEventHandler(m_change, Click, &RoleCenterController::OnSave);
}

void RoleCenterController::_OnOpened()
{
    // The base does its part of the opening first, because UpdateFields shows nothing unless
    // IsOpened() is true.
    GameController::_OnOpened();
    UpdateFields();
    if (CharacterMessageProcesser* processer = Processer()) {
        processer->RequestRoleCenterInfo();
    }
}

void RoleCenterController::OnCloseBegin()
{
    // Hides without consulting the covers. UpdateFields does not show the fields while IsClosing()
    // holds, so a cover that goes away during the closing effect cannot bring them back.
    SetFieldsVisible(false);
}

void RoleCenterController::_OnDestroy()
{
    // The handlers are methods of this object, so they are dropped before it goes.
    m_wedge.RemoveAllEventHandlers();
}

void RoleCenterController::OnNotification(const char* name, EMObject*)
{
    const int32_t cover = CoverList::FromNotification(name);
    // The sign picks the action: 2 adds cover 2, -2 removes cover 2, and 0 changes nothing. The
    // fields are updated only when Add or Remove returns true.
    if (cover > 0 ? m_covers.Add(cover) : cover < 0 ? m_covers.Remove(-cover) : false) {
        UpdateFields();
    }
}

void RoleCenterController::UpdateFields()
{
    // Covers win over the window's state. With no cover but a window not yet open or already
    // closing, neither branch runs and the fields stay as they are.
    if (!m_covers.IsEmpty()) {
        SetFieldsVisible(false);
    } else if (IsOpened() && !IsClosing()) {
        SetFieldsVisible(true);
    }
}

void RoleCenterController::SetFieldsVisible(bool on)
{
    for (BWUITextField* field : m_fields) {
        if (field) {
            field->SetVisible(on);
        }
    }
}

void RoleCenterController::SetInfo(const char* name, const char* intimate, const char* mail, const char* qq,
                                   const char* phone, uint32_t rewardTaken)
{
    const char* texts[kFieldCount] = { name, intimate, mail, qq, phone };
    for (int i = 0; i < kFieldCount; ++i) {
        // Null and empty differ: null keeps the old text, while "" clears the field and, for the
        // name, leaves it open for typing.
        if (texts[i] && m_fields[i]) {
            m_fields[i]->SetText(texts[i]);
        }
    }
    if (name) {
        // A saved name is final; the change button still saves the other entries.
        const bool named = *name != '\0';
        if (m_fields[0]) {
            m_fields[0]->SetEnabled(!named, true, true);
        }
        if (m_change) {
            m_change->SetVisible(named);
        }
        if (m_save) {
            m_save->SetVisible(!named);
        }
    }
    // Locks like the name once it holds text; the e-mail, account and phone entries have no such
    // lock.
    if (intimate && m_fields[1]) {
        m_fields[1]->SetEnabled(*intimate == '\0', true, true);
    }
    // Unlike the texts, the flag has no "leave alone" value: each call overwrites it, and 5 is
    // stored as 1.
    m_rewardTaken = rewardTaken != 0 ? 1 : 0;
    if (m_get) {
        m_get->SetEnabled(!m_rewardTaken, true, true);
        m_get->SetSingleSpriteImage(m_rewardTaken ? kTakenPicture : kGetPicture);
    }
}

void RoleCenterController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RoleCenterWnd", 1);
}

void RoleCenterController::OnGet(BWUIEvent*)
{
    // Answered here without a request. The flag is not set by the click itself; it changes only
    // through SetInfo.
    if (m_rewardTaken) {
        ShowErrorCode(kRewardTakenCode);
        return;
    }
    if (CharacterMessageProcesser* processer = Processer()) {
        processer->RequestRoleCenterReward();
    }
}

void RoleCenterController::OnSave(BWUIEvent*)
{
    std::string texts[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) {
        // A missing field or a null text becomes "", since a std::string must not be built from
        // null. Locked entries are sent along with the rest.
        const char* text = m_fields[i] ? m_fields[i]->GetText() : nullptr;
        texts[i] = text ? text : "";
    }
    if (CharacterMessageProcesser* processer = Processer()) {
        processer->RequestSetRoleCenterInfo(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                                            texts[4].c_str());
    }
}
