// The player level-up window ("UpHeroClassWnd"): here only the display mode it is opened with,
// until the hero screens give it its widgets.
#pragma once

#include "GameController.h"

class UpHeroClassController : public GameController
{
public:
    explicit UpHeroClassController(ember::brightwork::BWBundle* bundle)
        : GameController("UpHeroClass.xml", "UpHeroClassWnd", bundle)
    {
    }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

private:
    int m_mode = 0;
};
