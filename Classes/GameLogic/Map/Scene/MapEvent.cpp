#include "MapEvent.h"

#include "BWNotificationCenter.h"
#include "BaseMapScene.h"

void MapEvent::OnMapLoaded(BaseMapScene* scene)
{
    ++m_loaded;
    if (!scene) {
        return;
    }
    for (int step : { 35, 45, 50, 100 }) {
        scene->SetLoadingStep(step);
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_map_load_success");
}

void MapEvent::OnMapLoadFailed(int mapId, const char* file)
{
    ++m_failed;
}
