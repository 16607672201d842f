// The scripted opening scene, a map scene of its own kind: while it runs, the character list that
// arrives does not move the login road. Main thread only.
#pragma once

#include "EMScene.h"

class CutScene : public ember::EMScene
{
public:
    static CutScene* create();
};
