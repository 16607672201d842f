/*
 * Runs the character-creation window: it keeps the chosen figure, offers a random name for it,
 * shows its description and sends the creation request. The choice comes in by notification and is
 * stored in m_gender; OnChoiceChanged then brings name, description and create button in line with
 * it. A click on create passes the choice test and the banned-name check before the request goes
 * to the character message processer. Opening, closing and the way back are only announced by
 * notifications, which others act on.
 */
#include "CreateCharacterController.h"

#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIEvent.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "CharacterMessageProcesser.h"
#include "CharacterNameConfig.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITextField;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kNameFieldPath = "CreateCharacterWnd/CreateCharacterFrame/NickPanel/NickBkg/NickField";
const char* const kRandomPath = "CreateCharacterWnd/CreateCharacterFrame/NickPanel/BtnRandom";
const char* const kCreatePath = "CreateCharacterWnd/CreateCharacterFrame/BtnCreate";
const char* const kReturnPath = "CreateCharacterWnd/CreateCharacterFrame/BtnReturn";
const char* const kIntroPath = "CreateCharacterWnd/CreateCharacterFrame/IntroPanel/CharacterIntro";

// Choice 3 can be selected and described, but gets no random name and cannot be created.
bool Creatable(int32_t gender)
{
    return gender == 1 || gender == 2;
}

// Null when there is no configuration or no table: RandomName then leaves the field alone and
// CheckName accepts the name.
CharacterNameConfig* NameTable()
{
    GameConfig* configs = GameConfig::GetInstance();
    return configs ? configs->GetConfig<CharacterNameConfig>() : nullptr;
}

} // namespace

CreateCharacterController::CreateCharacterController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_character_gender_select_changed");
}

void CreateCharacterController::_FindWidgets()
{
    m_nameField = FindWidgetAs<BWUITextField>(kNameFieldPath);
    // Looked up before the name field is set up, because the field takes this button as its
    // confirm button.
    m_createButton = FindWidgetAs<BWUIButton>(kCreatePath);
    if (m_nameField) {
        m_nameField->SetConfirmButton(m_createButton);
    }
    m_intro = FindWidgetAs<BWUIRichLabel>(kIntroPath);
}

void CreateCharacterController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (CreateCharacterController::*handler)(BWUIEvent*);
    };
    const Binding bindings[] = {
        { kRandomPath, &CreateCharacterController::OnRandomClicked },
        { kCreatePath, &CreateCharacterController::OnCreateClicked },
        { kReturnPath, &CreateCharacterController::OnReturnClicked },
    };
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void CreateCharacterController::_OnInit()
{
    // m_gender starts at 1, so a name is offered before any choice has been announced.
    RandomName();
}

void CreateCharacterController::OnNotification(const char* name, ember::EMObject* data)
{
    if (!name || std::strcmp(name, "on_character_gender_select_changed")) {
        return;
    }
    // The cast also gives null for null data, so a notification without a bundle changes nothing.
    BWBundle* bundle = dynamic_cast<BWBundle*>(data);
    if (!bundle) {
        return;
    }
    const int32_t gender = bundle->GetInt32("character_selected_gender");
    // Values outside 1 to 3, such as 0 or 4, leave the previous choice in place.
    if (gender < 1 || gender > 3) {
        return;
    }
    m_gender = gender;
    OnChoiceChanged();
}

// For choice 3 RandomName returns early, so the field keeps its earlier text while the description
// changes and the button is disabled. Going back to 1 or 2 draws a new name over whatever the
// field holds.
void CreateCharacterController::OnChoiceChanged()
{
    RandomName();
    ShowDescription();
    if (m_createButton) {
        m_createButton->SetEnabled(Creatable(m_gender), true, true);
    }
}

void CreateCharacterController::RandomName()
{
    CharacterNameConfig* names = NameTable();
    if (!m_nameField || !names || !Creatable(m_gender)) {
        return;
    }
    // Both genders draw from the one family and given name lists of the table.
    const std::string name = names->GetRandomName();
    // An empty draw keeps the text already in the field.
    if (!name.empty()) {
        m_nameField->SetText(name.c_str());
    }
}

void CreateCharacterController::ShowDescription()
{
    if (!m_intro) {
        return;
    }
    // Choice 1 gives 20000014, 2 gives 20000015 and 3 gives 20000016, so the three texts must keep
    // consecutive ids.
    const uint32_t id = m_gender == 1 ? kFirstDescriptionText : m_gender == 2 ? kFirstDescriptionText + 1
                                                                               : kFirstDescriptionText + 2;
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // Without a language table the label is emptied, so the description of an earlier choice does
    // not remain.
    m_intro->SetText(language ? language->GetFormatString(id).c_str() : "");
}

bool CreateCharacterController::CheckName(const char* name)
{
    CharacterNameConfig* names = NameTable();
    if (!names) {
        return true;
    }
    // A null name is checked as an empty one.
    if (names->GetNameFilter().Check(name ? name : "")) {
        return true;
    }
    ShowToastById(kBannedNameText);
    return false;
}

void CreateCharacterController::OnRandomClicked(BWUIEvent*)
{
    RandomName();
}

void CreateCharacterController::OnCreateClicked(BWUIEvent*)
{
    // The button raises clicks while disabled, so the refused choice is told why.
    if (!Creatable(m_gender)) {
        ShowToastById(kRefusedChoiceText);
        return;
    }
    if (!m_nameField) {
        return;
    }
    // A field without text counts as an empty name. The copy keeps the checked and the sent name
    // the same.
    const std::string name = m_nameField->GetText() ? m_nameField->GetText() : "";
    if (!CheckName(name.c_str())) {
        return;
    }
    if (CharacterMessageProcesser* characters =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        // The choice is 1 or 2 here, so the cast to unsigned loses nothing.
        characters->RequestCreateCharacter(name.c_str(), static_cast<uint32_t>(m_gender));
    }
}

void CreateCharacterController::OnReturnClicked(BWUIEvent*)
{
    // Only asks for the closing; this method does not close the window itself.
    PostNotification("close_create_character_controller", nullptr);
}

void CreateCharacterController::_OnOpened()
{
    PostNotification("create_character_controller_opened", nullptr);
    if (m_nameField) {
        m_nameField->SetVisible(true);
    }
    GameController::_OnOpened();
}

void CreateCharacterController::_OnCloseBegin()
{
    // Hidden as closing begins and shown again in _OnOpened, so the field is not left up while the
    // window closes.
    if (m_nameField) {
        m_nameField->SetVisible(false);
    }
    GameController::_OnCloseBegin();
}

void CreateCharacterController::_OnClosed()
{
    PostNotification("create_character_controller_closed", nullptr);
    GameController::_OnClosed();
}

void CreateCharacterController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}
