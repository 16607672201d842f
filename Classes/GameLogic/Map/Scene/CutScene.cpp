/*
 * Creates the scene through the CreateScene template, with its own type.
 */
#include "CutScene.h"

CutScene* CutScene::create()
{
    return CreateScene<CutScene>();
}
