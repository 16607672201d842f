#include "CutScene.h"

// Until the map scenes land it is a bare scene the road can test for.
CutScene* CutScene::create()
{
    CutScene* scene = new CutScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}
