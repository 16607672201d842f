// The root of what the director shows: one scene runs at a time and the game's scenes derive from it.
// It fills the director's window. Main thread only.
#pragma once

#include "EMNode.h"

NS_EM_BEGIN

class EMScene : public EMNode
{
public:
    EMScene();
    ~EMScene() override = default;

    static EMScene* create();
    // False when there is no director to take the window size from.
    bool init() override;
};

NS_EM_END
