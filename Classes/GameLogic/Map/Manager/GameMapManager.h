// The map manager; here only the id of the map the map scene shows (0 without a map scene), until
// the world gives it its scenes. Main thread only.
#pragma once

#include "BWSingletonClass.h"

class GameMapManager : public ember::brightwork::BWSingletonClass<GameMapManager>
{
public:
    unsigned int GetShownMapId() const { return m_shownMapId; }
    void SetShownMapId(unsigned int mapId) { m_shownMapId = mapId; }

private:
    unsigned int m_shownMapId = 0;
};
