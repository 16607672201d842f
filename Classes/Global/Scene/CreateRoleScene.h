// The character-creation scene: the login road replaces the running scene with it when the account
// has no character on the chosen server. Main thread only.
#pragma once

#include "EMScene.h"

class CreateRoleScene : public ember::EMScene
{
public:
    static CreateRoleScene* create();
};
