// The world map overlay ("WorldWnd", "World.xml"): while the map scene shows its world layer, one
// return button that asks the scene to close the world map. Not resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "GameController.h"

class WorldController : public GameController
{
public:
    WorldController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }

    void _BindWidgetEvents() override;
    void _OnDestroy() override { m_wedge.RemoveAllEventHandlers(); }

private:
    // The overlay stays open until the map scene handles the notification.
    void OnReturn(ember::brightwork::BWUIEvent*) { PostNotification("close_world_map", nullptr); }

    ember::brightwork::BWUIEventWedge<WorldController> m_wedge;
};
