#include "BloodEffect.h"

#include "EMCallFunc.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"

using namespace ember;

BloodEffect* BloodEffect::create()
{
    BloodEffect* effect = new BloodEffect();
    if (!effect->init()) {
        effect->release();
        return nullptr;
    }
    effect->autorelease();
    return effect;
}

bool BloodEffect::SetNumber(const char* text, int kind)
{
    if (!text) {
        return false;
    }
    const char* picture = nullptr;
    unsigned int first = 0;
    switch (kind) {
    case 0: picture = "fire_number.png"; first = '-'; break;
    case 1: picture = "fire_number_green.png"; first = '+'; break;
    case 2: picture = "fire_number_yellow.png"; first = '+'; break;
    default: return false;
    }
    return initWithString(text, picture, kGlyphWidth, kGlyphHeight, first);
}

void BloodEffect::Play(const EMCoord& target)
{
    EMFiniteTimeAction* pop = EMSequence::createPair(EMScaleTo::create(0.1f, 1.5f), EMScaleTo::create(0.1f, 1.0f));
    EMFiniteTimeAction* fly = EMSpawn::create(pop, EMMoveTo::create(1.0f, target), EMFadeOut::create(1.0f), nullptr);
    // The call ends the sequence, so the node leaves its parent from inside its own action; the
    // action manager holds the node for the rest of that step.
    runAction(EMSequence::createPair(fly, EMCallFunc::create(this, static_cast<CallFuncSelector>(&BloodEffect::RemoveSelf))));
}

void BloodEffect::RemoveSelf()
{
    removeFromParentAndCleanup(true);
}
