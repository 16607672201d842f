// The character-creation scene: the login road replaces the running scene with it when the account
// has no character on the chosen server; the created character's "enter_map" leads into a loading
// scene. Main thread only.
#pragma once

#include "BaseScene.h"

class CreateCharacterLayer;

class CreateRoleScene : public BaseScene
{
public:
    static CreateRoleScene* create();
    ~CreateRoleScene() override;

    bool init() override;
    void InitSceneType() override { m_sceneType = kSceneCreateRole; }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    CreateCharacterLayer* GetCharactersLayer() const { return m_charactersLayer; }
    ember::brightwork::BWBundle* GetMapBundle() const { return m_mapBundle; }

private:
    void ShowCreateCharacterLayer();

    CreateCharacterLayer* m_charactersLayer = nullptr;
    ember::brightwork::BWBundle* m_mapBundle = nullptr;
};
