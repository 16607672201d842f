// The entrance scene: hosts the entrance screens (resource update, login, server choice) and the
// character creation inside the entrance; building it resets the game. On "enter_map" it fades to
// black and hands the map bundle to a loading scene. Main thread only.
#pragma once

#include "BaseScene.h"
#include "ResourceLoader.h"

class CreateCharacterLayer;
class EntranceController;

class EntranceScene : public BaseScene, public ResourceLoaderDelegate
{
public:
    enum Mode
    {
        kModeNone = 0,
        kModeEnterMap = 1,
        kModeCreateCharacter = 2,
        kModeLeaveCreateCharacter = 3,
    };
    static constexpr int kCharactersLayerZ = 1000;

    static EntranceScene* create();
    ~EntranceScene() override;

    bool init() override;
    void InitSceneType() override { m_sceneType = kSceneEntrance; }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void OnNotification(const char* name, ember::EMObject* data) override;
    virtual void OnMaskFadeInFinished(ember::brightwork::BWBundle* bundle);
    virtual void OnMaskFadeOutFinished(ember::brightwork::BWBundle* bundle);
    virtual void OnLoadProgress(unsigned loaded, unsigned total) override;
    void OnMaskFadedIn(ember::brightwork::BWBundle* bundle) override { OnMaskFadeInFinished(bundle); }
    void OnMaskFadedOut(ember::brightwork::BWBundle* bundle) override { OnMaskFadeOutFinished(bundle); }

    // The entrance screen's resource update has finished.
    void OnResourceUpdateDone(bool filesReplaced);

    int GetMode() const { return m_mode; }
    CreateCharacterLayer* GetCharactersLayer() const { return m_charactersLayer; }
    ember::brightwork::BWBundle* GetMapBundle() const { return m_mapBundle; }
    bool IsUpdateDone() const { return m_updateDone; }
    bool IsConfigLoaded() const { return m_configLoaded; }

private:
    void ShowCreateCharacterLayer();
    void ContinueEntrance();
    void PlayLoginMusic();
    void KeepMapBundle(ember::EMObject* data);

    int m_mode = kModeNone;
    CreateCharacterLayer* m_charactersLayer = nullptr;
    ember::brightwork::BWBundle* m_mapBundle = nullptr;
    bool m_updateDone = false;
    bool m_configLoaded = false;
};

// The entrance screen when it exists (never made here), or null.
EntranceController* FindEntranceController();
// Builds the characters layer of the entrance and creation scenes into scene at z 1000.
CreateCharacterLayer* AddCharactersLayer(ember::EMScene* scene);
// The UI system's default font file and click sound from the base-data table.
void ApplyDefaultUIFiles();
