#include "CreateRoleScene.h"

// Until the scenes land it is a bare scene: the login road only tests for it and runs it.
CreateRoleScene* CreateRoleScene::create()
{
    CreateRoleScene* scene = new CreateRoleScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}
