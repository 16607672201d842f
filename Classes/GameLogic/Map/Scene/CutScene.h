// The scripted opening scene, a map scene of its own kind: while it runs, the character list that
// arrives does not move the login road, and a lost link shows the loss message. Its script comes
// with the world. Main thread only.
#pragma once

#include "MapScene.h"

class CutScene : public MapScene
{
public:
    static CutScene* create();
};
