#include "EMBone.h"

#include "EMPrefetch.h"

#include "EMArmature.h"
#include "EMArmatureAnimation.h"
#include "EMDisplayBuilder.h"
#include "EMDisplayManager.h"
#include "EMSkin.h"
#include "EMTransformMath.h"
#include "EMTween.h"

#include <vector>

NS_EM_BEGIN
namespace extension {

EMBone* EMBone::create()
{
    return create(nullptr);
}

EMBone* EMBone::create(const char* name)
{
    EMBone* bone = new EMBone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

EMBone::~EMBone()
{
    // A child bone that only this list holds would free its own list inside this destructor, one
    // frame per level of an export's chain: the lists of such bones are taken out first and freed
    // here one after another.
    std::vector<EMArray*> lists;
    if (m_childBones)
        lists.push_back(m_childBones);
    m_childBones = nullptr;
    while (!lists.empty()) {
        EMArray* list = lists.back();
        lists.pop_back();
        for (uint32_t i = 0; i < list->count(); ++i) {
            EMBone* child = static_cast<EMBone*>(list->objectAtIndex(i));
            child->m_parentBone = nullptr;
            if (child->retainCount() == 1 && child->m_childBones) {
                lists.push_back(child->m_childBones);
                child->m_childBones = nullptr;
            }
        }
        list->release();
    }
    EM_SAFE_RELEASE_NULL(m_tween);
    EM_SAFE_RELEASE_NULL(m_displayManager);
    EM_SAFE_RELEASE_NULL(m_boneData);
    EM_SAFE_RELEASE_NULL(m_childArmature);
}

bool EMBone::init(const char* name)
{
    if (!EMNodeRGBA::init())
        return false;
    if (name)
        m_name = name;

    // A bone initialised again starts from a fresh tween frame, as a new one would.
    const EMFrameData fresh;
    m_tweenFrame.copy(&fresh);
    m_tweenFrame.frameIndex = fresh.frameIndex;

    EM_SAFE_RELEASE_NULL(m_tween);
    m_tween = new EMTween();
    m_tween->init(this);

    EM_SAFE_RELEASE_NULL(m_displayManager);
    m_displayManager = new EMDisplayManager();
    m_displayManager->init(this);
    keepDisplay();

    EM_SAFE_RELEASE_NULL(m_boneData);
    m_boneData = new EMBoneData();
    m_boneData->init();
    return true;
}

void EMBone::setBoneData(EMBoneData* boneData)
{
    if (!boneData)
        return;
    if (boneData != m_boneData) {
        boneData->retain();
        EM_SAFE_RELEASE(m_boneData);
        m_boneData = boneData;
    }
    m_name = m_boneData->name;
    m_zOrder = m_boneData->zOrder;
    m_displayManager->initDisplayList(m_boneData);
}

void EMBone::setArmature(EMArmature* armature)
{
    if (m_armature)
        m_armature->invalidateDrawnBounds();
    m_armature = armature;
    if (armature) {
        armature->invalidateDrawnBounds();
        m_tween->setAnimation(armature->getAnimation());
        m_dataVersion = armature->getArmatureData() ? armature->getArmatureData()->version : 0.0f;
        m_armatureParentBone = armature->getParentBone();
    } else {
        m_armatureParentBone = nullptr;
    }
}

void EMBone::setChildArmature(EMArmature* armature)
{
    if (armature == m_childArmature)
        return;
    if (!armature && m_childArmature)
        m_childArmature->setParentBone(nullptr);
    EM_SAFE_RETAIN(armature);
    EM_SAFE_RELEASE(m_childArmature);
    m_childArmature = armature;
    // Switching back to an armature display makes this bone its parent again; its bones recompute.
    if (m_childArmature) {
        m_childArmature->setParentBone(this);
        EMDictionary* bones = m_childArmature->getBoneDictionary();
        for (EMDictElement* e = bones ? bones->getFirstElement() : nullptr; e; e = e->getNextElement())
            static_cast<EMBone*>(e->getObject())->setTransformDirty(true);
    }
}

void EMBone::setBlendFunc(const emBlendPair& blendFunc)
{
    // Both factors must differ for the pair to be taken.
    if (m_blendFunc.src != blendFunc.src && m_blendFunc.dst != blendFunc.dst) {
        m_blendFunc = blendFunc;
        m_blendDirty = true;
    }
}

void EMBone::prefetchHot() const
{
    __builtin_prefetch(this);
    __builtin_prefetch(&m_position);
    emPrefetchSpan(&m_boneData, &m_tweenFrame.scaleY + 1);
}

void EMBone::prefetchDisplay() const
{
    if (m_displayNodeType == DISPLAY_SPRITE && m_displayNode)
        static_cast<EMSkin*>(m_displayNode)->prefetchHot();
}

namespace {

// A bone of the walk in EMBone::update and the index of its next child bone.
struct BoneStep
{
    EMBone* bone;
    uint32_t next;
};

} // namespace

void EMBone::update(float dt)
{
    updateOwn(dt);
    if (!m_childBones || m_childBones->count() == 0) {
        m_boneTransformDirty = false;
        return;
    }
    // The child bones are walked with a stack of their own, not the call stack: an export's chain of
    // bones has no bound on its depth. A child armature shown by a bone of the walk updates its own
    // bones above these steps on the same stack, so a step is read again by its place, never through
    // a reference kept over an update.
    thread_local std::vector<BoneStep> steps;
    const size_t base = steps.size();
    steps.push_back({ this, 0 });
    while (steps.size() > base) {
        BoneStep& top = steps.back();
        EMArray* children = top.bone->m_childBones;
        if (children && top.next < children->count()) {
            EMBone* child = static_cast<EMBone*>(children->objectAtIndex(top.next++));
            child->updateOwn(dt);
            steps.push_back({ child, 0 });
        } else {
            // Cleared after the children, so they see this frame's flag.
            top.bone->m_boneTransformDirty = false;
            steps.pop_back();
        }
    }
}

void EMBone::updateOwn(float dt)
{
    // Child bones are not reached by the armature's prefetch stages: their skin's lines are asked for
    // before the bone's own arithmetic, which hides some of their wait.
    if (m_parentBone && m_displayNodeType == DISPLAY_SPRITE && m_displayNode)
        static_cast<EMSkin*>(m_displayNode)->prefetchHot();
    if (m_parentBone)
        m_boneTransformDirty = m_boneTransformDirty || m_parentBone->isTransformDirty();
    if (m_armatureParentBone && !m_boneTransformDirty)
        m_boneTransformDirty = m_armatureParentBone->isTransformDirty();

    if (m_boneTransformDirty) {
        // The bind values are composed into a local: the tween frame stays relative, so a bone that is
        // recomputed without a new tween write (dirty through its parent) does not add them twice.
        float x = m_tweenFrame.x;
        float y = m_tweenFrame.y;
        float skewX = m_tweenFrame.skewX;
        float skewY = m_tweenFrame.skewY;
        float scaleX = m_tweenFrame.scaleX;
        float scaleY = m_tweenFrame.scaleY;
        if (m_dataVersion >= 0.3f) {
            x += m_boneData->x;
            y += m_boneData->y;
            skewX += m_boneData->skewX;
            skewY += m_boneData->skewY;
            scaleX += m_boneData->scaleX - 1.0f;
            scaleY += m_boneData->scaleY - 1.0f;
        }
        m_worldInfo.x = x + m_position.x;
        m_worldInfo.y = y + m_position.y;
        m_worldInfo.scaleX = scaleX * m_scaleX;
        m_worldInfo.scaleY = scaleY * m_scaleY;
        m_worldInfo.skewX = skewX + m_skewX + m_rotationX;
        m_worldInfo.skewY = skewY + m_skewY - m_rotationY;

        if (m_parentBone)
            applyParentTransform(m_parentBone);
        else if (m_armatureParentBone)
            applyParentTransform(m_armatureParentBone);

        EMTransformMath::nodeToMatrix(m_worldInfo, m_worldTransform);
        if (m_armatureParentBone && m_armature)
            m_worldTransform = EMAffine2DConcat(m_worldTransform, m_armature->nodeToParentTransform());
    }

    EMDisplayBuilder::updateDisplay(this, dt,
                                    m_boneTransformDirty || (m_armature && m_armature->getArmatureTransformDirty()));
}

void EMBone::applyParentTransform(EMBone* parent)
{
    const float x = m_worldInfo.x;
    const float y = m_worldInfo.y;
    const EMAffine2D& t = parent->m_worldTransform;
    const EMWorldInfo* info = &parent->m_worldInfo;
    m_worldInfo.x = x * t.a + y * t.c + info->x;
    m_worldInfo.y = x * t.b + y * t.d + info->y;
    m_worldInfo.scaleX *= info->scaleX;
    m_worldInfo.scaleY *= info->scaleY;
    m_worldInfo.skewX += info->skewX;
    m_worldInfo.skewY += info->skewY;
}

void EMBone::updateDisplayedColor(const emRgb8& parentColor)
{
    // A bone shows its armature's colour.
    m_realColor = emWHITE;
    EMNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void EMBone::updateDisplayedOpacity(unsigned char parentOpacity)
{
    m_realOpacity = 255;
    EMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void EMBone::setColor(const emRgb8& color)
{
    EMNodeRGBA::setColor(color);
    updateColor();
}

void EMBone::setOpacity(unsigned char opacity)
{
    EMNodeRGBA::setOpacity(opacity);
    updateColor();
}

void EMBone::updateColor()
{
    EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(m_displayManager->getDisplayRenderNode());
    if (!rgba)
        return;
    // The tween's components are held to 0-255 where they are read; held here too, for a record
    // filled by hand.
    const emRgb8 color = { static_cast<unsigned char>(m_displayedColor.r * EMBaseData::clampColor(m_tweenFrame.r) / 255),
                           static_cast<unsigned char>(m_displayedColor.g * EMBaseData::clampColor(m_tweenFrame.g) / 255),
                           static_cast<unsigned char>(m_displayedColor.b * EMBaseData::clampColor(m_tweenFrame.b) / 255) };
    rgba->setColor(color);
    rgba->setOpacity(static_cast<unsigned char>(m_displayedOpacity * EMBaseData::clampColor(m_tweenFrame.a) / 255));
}

void EMBone::updateZOrder()
{
    if (m_dataVersion >= 0.3f)
        setZOrder(m_tweenFrame.zOrder + m_boneData->zOrder);
    else
        setZOrder(m_tweenFrame.zOrder);
}

void EMBone::setZOrder(int zOrder)
{
    if (zOrder != m_zOrder)
        EMNode::setZOrder(zOrder);
}

EMAffine2D EMBone::nodeToWorldTransform()
{
    return m_armature ? EMAffine2DConcat(m_worldTransform, m_armature->nodeToWorldTransform()) : m_worldTransform;
}

EMArray* EMBone::getColliderBodyList()
{
    EMDecorativeDisplay* decorative = m_displayManager->getCurrentDecorativeDisplay();
    if (!decorative || !decorative->getColliderDetector())
        return nullptr;
    return decorative->getColliderDetector()->getColliderBodyList();
}

void EMBone::addChildBone(EMBone* child)
{
    if (!child || child == this)
        return;
    if (!m_childBones) {
        m_childBones = new EMArray();
        m_childBones->initWithCapacity(4);
    }
    if (!m_childBones->containsObject(child)) {
        m_childBones->addObject(child);
        child->setParentBone(this);
    }
}

void EMBone::removeChildBone(EMBone* bone, bool recursion)
{
    if (!m_childBones || !bone || !m_childBones->containsObject(bone))
        return;
    if (recursion) {
        // The deepest last child first, one at a time (each removal shrinks its list), along a path of
        // its own rather than the call stack: the chain below may be any depth. Every bone on the path
        // is held by its parent's list until it is taken off it.
        std::vector<EMBone*> path(1, bone);
        while (path.size() > 1 || (bone->m_childBones && bone->m_childBones->count() > 0)) {
            EMBone* last = path.back();
            if (last->m_childBones && last->m_childBones->count() > 0) {
                path.push_back(static_cast<EMBone*>(last->m_childBones->lastObject()));
                continue;
            }
            path.pop_back();
            path.back()->detachChild(last);
        }
    }
    detachChild(bone);
}

void EMBone::detachChild(EMBone* bone)
{
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    m_childBones->removeObject(bone);
}

void EMBone::detachFromParentBone(bool recursion)
{
    if (m_parentBone)
        m_parentBone->removeChildBone(this, recursion);
}

void EMBone::setDisplayManager(EMDisplayManager* manager)
{
    m_displayManager = manager;
    keepDisplay();
}

void EMBone::keepDisplay()
{
    m_displayNode = m_displayManager ? m_displayManager->getDisplayRenderNode() : nullptr;
    m_displayNodeType = m_displayManager ? m_displayManager->getDisplayRenderNodeType() : DISPLAY_NONE;
    m_displayDetector = m_displayManager ? m_displayManager->getCurrentColliderDetector() : nullptr;
    if (m_armature)
        m_armature->invalidateDrawnBounds();
}

void EMBone::changeDisplayWithIndex(int index, bool force)
{
    m_displayManager->changeDisplayByIndex(index, force);
}

} // namespace extension
NS_EM_END
