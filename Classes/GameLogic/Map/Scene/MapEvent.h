// The map's event handler as the map scene uses it until the world lands: a finished map load
// continues the loading steps (35, 45, 50, then 100) and posts "on_map_load_success"; touches on
// the map and failed loads are recorded. Held by value by the map scene. Main thread only.
#pragma once

#include <string>

#include "EMGeometry.h"

class BaseMapScene;
namespace ember {
class EMNode;
}

class MapEvent
{
public:
    void OnMapLoaded(BaseMapScene* scene);
    void OnMapLoadFailed(int mapId, const char* file);
    void Update(float dt) {}
    void OnTouchBegan(const ember::EMCoord& point, ember::EMNode* layer) { ++m_touches; }
    void OnTouchMoved(const ember::EMCoord& point, ember::EMNode* layer) { ++m_touches; }
    void OnTouchEnded(const ember::EMCoord& point, ember::EMNode* layer) { ++m_touches; }
    void OnTouchCancelled(const ember::EMCoord& point, ember::EMNode* layer) { ++m_touches; }

    int GetLoadedCount() const { return m_loaded; }
    int GetFailedCount() const { return m_failed; }
    int GetTouchCount() const { return m_touches; }

private:
    int m_loaded = 0;
    int m_failed = 0;
    int m_touches = 0;
};
