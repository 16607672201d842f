// The character-creation screen ("CreateCharacterWnd", "CreateCharacter.xml") over the creation
// layer: the name field, a random name, the description of the chosen figure, the create button
// (enabled for choices 1 and 2 only) and the way back. It follows the layer's
// "on_character_gender_select_changed". Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIRichLabel;
class BWUITextField;
} }

class CreateCharacterController : public GameController
{
public:
    static constexpr uint32_t kFirstDescriptionText = 20000014;
    static constexpr uint32_t kRefusedChoiceText = 20000145;
    static constexpr uint32_t kBannedNameText = 20000167;

    CreateCharacterController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void RandomName();
    // True when the name passes the banned-word filter (or there is no name table); else a toast.
    bool CheckName(const char* name);
    void OnChoiceChanged();
    void ShowDescription();

    void OnRandomClicked(ember::brightwork::BWUIEvent* event);
    void OnCreateClicked(ember::brightwork::BWUIEvent* event);
    void OnReturnClicked(ember::brightwork::BWUIEvent* event);

    int32_t GetGender() const { return m_gender; }
    ember::brightwork::BWUITextField* GetNameField() const { return m_nameField; }
    ember::brightwork::BWUIButton* GetCreateButton() const { return m_createButton; }
    ember::brightwork::BWUIRichLabel* GetIntroLabel() const { return m_intro; }

    void OnNotification(const char* name, ember::EMObject* data) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnCloseBegin() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;

private:
    ember::brightwork::BWUIEventWedge<CreateCharacterController> m_wedge;
    ember::brightwork::BWUITextField* m_nameField = nullptr;
    ember::brightwork::BWUIButton* m_createButton = nullptr;
    ember::brightwork::BWUIRichLabel* m_intro = nullptr;
    int32_t m_gender = 1;
};
