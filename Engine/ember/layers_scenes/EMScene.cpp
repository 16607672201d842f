/*
 * Builds a scene as large as the director's window, with its anchor point at the centre but
 * ignored for positioning; without a director init() fails and create() returns null.
 */
#include "EMScene.h"

#include "EMDirector.h"

NS_EM_BEGIN

EMScene::EMScene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0.5f, 0.5f));
}

EMScene* EMScene::create()
{
    EMScene* scene = new EMScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}

bool EMScene::init()
{
    EMDirector* director = EMDirector::existingDirector();
    if (!director) {
        return false;
    }
    setContentSize(director->getWinSize());
    return true;
}

NS_EM_END
