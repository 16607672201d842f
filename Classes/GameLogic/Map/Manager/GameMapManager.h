// The map manager; here the id of the map the map scene shows (0 without a map scene), the map
// scene it holds and the map's loading step, until the world gives it its portals and characters.
// Main thread only.
#pragma once

#include "BWSingletonClass.h"
#include "MapScene.h"

class GameMapManager : public ember::brightwork::BWSingletonClass<GameMapManager>
{
public:
    ~GameMapManager() override
    {
        if (m_mapScene) {
            m_mapScene->release();
            m_mapScene = nullptr;
        }
    }

    unsigned int GetShownMapId() const { return m_shownMapId; }
    void SetShownMapId(unsigned int mapId) { m_shownMapId = mapId; }

    // The map scene, made (and retained) on first use; null when it cannot be made.
    MapScene* GetMapScene()
    {
        if (!m_mapScene) {
            m_mapScene = MapScene::create();
            if (m_mapScene) {
                m_mapScene->retain();
            }
        }
        return m_mapScene;
    }
    bool HasMapScene() const { return m_mapScene != nullptr; }
    void SetLoadingStep(int step) { m_loadingStep = step; }
    void ResetLoadingStep() { m_loadingStep = 0; }
    int GetLoadingStep() const { return m_loadingStep; }
    // Per frame: the map scene's layers.
    void Update(float dt)
    {
        if (m_mapScene) {
            m_mapScene->Update(dt);
        }
    }

private:
    unsigned int m_shownMapId = 0;
    MapScene* m_mapScene = nullptr;
    int m_loadingStep = 0;
};
