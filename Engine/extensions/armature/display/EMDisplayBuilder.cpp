#include "EMDisplayBuilder.h"

#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMBone.h"
#include "EMCommon.h"
#include "EMDisplayManager.h"
#include "EMParticleSystemQuad.h"
#include "EMTransformMath.h"

NS_EM_BEGIN
namespace extension {

namespace {
// Everything from the last "." on goes.
std::string withoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Armatures shown inside one another: each level is a few frames of the call stack while it is
// built and updated, and a colour or opacity change cascades into a level twice, so its cost doubles
// with every level; an export set may chain any number of distinct armatures.
const int kMaxArmatureNesting = 8;

// Why the armature of the name cannot be shown by the bone, or null: it already holds the bone,
// directly or through the chain of armatures that show one another (building it again would never
// end), or the chain is as deep as nesting goes.
const char* refusedNesting(EMBone* bone, const std::string& name)
{
    int depth = 0;
    for (EMArmature* a = bone ? bone->getArmature() : nullptr; a; ++depth) {
        if (a->getName() == name)
            return "closes a display cycle";
        EMBone* parent = a->getParentBone();
        a = parent ? parent->getArmature() : nullptr;
    }
    return depth >= kMaxArmatureNesting ? "nests armatures past 8 deep" : nullptr;
}
} // namespace

void EMDisplayBuilder::createDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay)
{
    EMDisplayData* data = decoDisplay->getDisplayData();
    switch (data ? data->displayType : DISPLAY_NONE) {
    case DISPLAY_SPRITE:
        createSpriteDisplay(bone, decoDisplay);
        break;
    case DISPLAY_ARMATURE:
        if (const char* refused = refusedNesting(bone, data->displayName)) {
            EMLog("EMDisplayBuilder: armature %s shown by bone %s %s; no display", data->displayName.c_str(),
                  bone->getName().c_str(), refused);
            break;
        }
        decoDisplay->setDisplay(EMArmature::createWithParentBone(data->displayName.c_str(), bone));
        break;
    case DISPLAY_PARTICLE:
        createParticleDisplay(bone, decoDisplay);
        break;
    default:
        break;
    }
}

void EMDisplayBuilder::createSpriteDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay)
{
    EMDisplayData* data = decoDisplay->getDisplayData();
    const std::string name = withoutExtension(data->displayName);
    // Sprite frames go by the ".png" name whatever extension the definition carries.
    EMSkin* skin = name.empty() ? EMSkin::create() : EMSkin::createWithSpriteFrameName((name + ".png").c_str());
    decoDisplay->setDisplay(skin);
    if (!skin) {
        EMLog("EMDisplayBuilder: no sprite frame %s.png for bone %s", name.c_str(), bone->getName().c_str());
        return;
    }
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, data->displayName.c_str(), skin);

    if (EMArmature* armature = bone->getArmature()) {
        EMSpriteDisplayData* spriteData = dynamic_cast<EMSpriteDisplayData*>(data);
        if (armature->getArmatureData()->version >= 0.3f && spriteData)
            skin->setSkinData(spriteData->skinData);
        else
            skin->setSkinData(*bone->getBoneData());
    }
}

void EMDisplayBuilder::initSpriteDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay, const char* displayName,
                                         EMSkin* skin)
{
    const std::string textureName = withoutExtension(displayName ? displayName : "");
    EMTextureData* textureData = EMArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName);
    if (!textureData)
        return;
    skin->setAnchorPoint(EMCoord(textureData->pivotX, textureData->pivotY));
    if (textureData->contours && textureData->contours->count() > 0) {
        EMColliderDetector* detector = EMColliderDetector::create(bone);
        detector->addContourDataList(textureData->contours);
        decoDisplay->setColliderDetector(detector);
    }
}

void EMDisplayBuilder::createParticleDisplay(EMBone* bone, EMDecorativeDisplay* decoDisplay)
{
    EMDisplayData* data = decoDisplay->getDisplayData();
    EMParticleSystemQuad* system = EMParticleSystemQuad::create(data->displayName.c_str());
    if (!system) {
        EMLog("EMDisplayBuilder: no particle system %s for bone %s", data->displayName.c_str(), bone->getName().c_str());
        return;
    }
    system->removeFromParent();
    // Its bone updates it; the scheduler's hold would last until a cleanup that never comes, because
    // the emitter is nobody's child.
    system->unscheduleUpdate();
    if (EMArmature* armature = bone->getArmature())
        system->setParent(armature);
    decoDisplay->setDisplay(system);
}

void EMDisplayBuilder::updateDisplay(EMBone* bone, float dt, bool dirty)
{
    // The bone's copy of what its manager shows: the manager's own line stays out of the frame.
    EMNode* display = bone->getDisplayManagerCurrentNode();
    if (!display)
        return;

    switch (bone->getDisplayRenderNodeType()) {
    case DISPLAY_SPRITE:
        if (!dirty)
            return;
        static_cast<EMSkin*>(display)->updateArmatureTransform();
        break;
    case DISPLAY_ARMATURE: {
        EMArmature* child = static_cast<EMArmature*>(display);
        child->sortAllChildren();
        child->update(dt);
        break;
    }
    case DISPLAY_PARTICLE:
        updateParticleDisplay(bone, display, dt);
        break;
    default:
        display->setAdditionalTransform(bone->getNodeToArmatureTransform());
        break;
    }

    if (dirty) {
        EMColliderDetector* detector = bone->getShownColliderDetector();
        if (detector && bone->getArmature()) {
            EMAffine2D t = display->nodeToParentTransform();
            const EMCoord anchor = EMCoordApplyAffineTransform(display->getAnchorPointInPoints(), t);
            t.tx = anchor.x;
            t.ty = anchor.y;
            t = EMAffine2DConcat(t, bone->getArmature()->nodeToParentTransform());
            detector->updateTransform(t);
        }
    }
}

void EMDisplayBuilder::updateParticleDisplay(EMBone* bone, EMNode* display, float dt)
{
    EMBaseData node;
    EMTransformMath::matrixToNode(bone->getNodeToArmatureTransform(), node);
    display->setPosition(EMCoord(node.x, node.y));
    display->setScaleX(node.scaleX);
    display->setScaleY(node.scaleY);
    display->update(dt);
}

} // namespace extension
NS_EM_END
