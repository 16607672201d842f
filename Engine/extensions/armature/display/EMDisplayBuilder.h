// Makes the display nodes of a bone's display definitions and keeps the shown one in step with its bone.
#pragma once

#include "EMDecorativeDisplay.h"
#include "EMSkin.h"

NS_EM_BEGIN
namespace extension {

class EMBone;

class EMDisplayBuilder
{
public:
    static void createDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay);
    static void createSpriteDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay);
    static void initSpriteDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay, const char* displayName, EMSkin* skin);
    static void createParticleDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay);
    static void updateDisplay(EMBone* bone, float dt, bool dirty);
    static void updateParticleDisplay(EMBone* bone, EMNode* display, float dt);
};

} // namespace extension
NS_EM_END
