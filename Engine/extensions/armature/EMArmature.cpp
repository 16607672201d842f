#include "EMArmature.h"

#include "EMPrefetch.h"
#include "emArrayStorage.h"

#include "EMArmatureDataManager.h"
#include "EMCommon.h"
#include "EMDisplayManager.h"
#include "EMDrawingPrimitives.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMGridBase.h"
#include "EMShaderCache.h"
#include "EMSkin.h"
#include "EMTexture2D.h"
#include "EMTween.h"
#include "mathkit.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

NS_EM_BEGIN
namespace extension {

namespace {
const char* const kEmptyArmatureName = "new_armature";

// The box around the bones' boxes; a zero box at the origin until the first one is taken in.
struct BonesBox
{
    bool empty = true;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;

    void add(const EMBounds& r)
    {
        if (empty) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            empty = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }

    EMBounds bounds() const { return EMBounds(minX, minY, maxX - minX, maxY - minY); }
};
}

EMArmature* EMArmature::create()
{
    return create(nullptr);
}

EMArmature* EMArmature::create(const char* name)
{
    EMArmature* armature = new EMArmature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

EMArmature* EMArmature::createWithParentBone(const char* name, EMBone* parentBone)
{
    EMArmature* armature = new EMArmature();
    if (armature->init(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

EMArmature::EMArmature() {}

EMArmature::~EMArmature()
{
    if (m_boneDictionary) {
        m_boneDictionary->removeAllObjects();
        EM_SAFE_RELEASE_NULL(m_boneDictionary);
    }
    if (m_topBoneList) {
        m_topBoneList->removeAllObjects();
        EM_SAFE_RELEASE_NULL(m_topBoneList);
        keepTopBones();
    }
    EM_SAFE_RELEASE_NULL(m_animation);
    EM_SAFE_RELEASE_NULL(m_textureAtlasDictionary);
    EM_SAFE_RELEASE_NULL(m_armatureData);
}

bool EMArmature::init(const char* name, EMBone* parentBone)
{
    // First, so the bones' skins already batch into the top armature's atlases.
    m_parentBone = parentBone;
    return init(name);
}

bool EMArmature::init(const char* name)
{
    removeAllChildren();

    EM_SAFE_RELEASE_NULL(m_animation);
    m_animation = new EMArmatureAnimation();
    m_animation->init(this);

    EM_SAFE_RELEASE_NULL(m_boneDictionary);
    m_boneDictionary = new EMDictionary();
    EM_SAFE_RELEASE_NULL(m_topBoneList);
    m_topBoneList = new EMArray();
    m_topBoneList->initWithCapacity(1);
    keepTopBones();
    // The current atlas is one of the old dictionary's (or the old top armature's); the next draw
    // must not flush it.
    m_textureAtlas = nullptr;
    EM_SAFE_RELEASE_NULL(m_textureAtlasDictionary);
    m_textureAtlasDictionary = new EMDictionary();

    m_blendFunc = { 1, 771 };
    m_name = name ? name : "";

    EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
    if (!m_name.empty()) {
        EMAnimationData* animationData = manager->getAnimationData(m_name);
        EMArmatureData* armatureData = manager->getArmatureData(m_name);
        if (!animationData || !armatureData) {
            EMLog("EMArmature: no %s data for armature %s", armatureData ? "animation" : "armature", m_name.c_str());
            return false;
        }
        m_animation->setAnimationData(animationData);
        setArmatureData(armatureData);

        EMMovementData* firstMovement =
            animationData->movementOrder.empty() ? nullptr : animationData->getMovement(animationData->movementOrder[0]);
        for (EMDictElement* e = armatureData->bones->getFirstElement(); e; e = e->getNextElement()) {
            EMBone* bone = createBone(e->getStrKey());
            if (!bone || !firstMovement)
                continue;
            EMMovementBoneData* boneMovement = firstMovement->getMovementBoneData(bone->getName());
            EMFrameData* first = boneMovement ? boneMovement->getFrameData(0) : nullptr;
            if (first) {
                bone->getTweenData()->copy(first);
                bone->changeDisplayWithIndex(first->displayIndex, false);
            }
        }
        update(0.0f);
        updateOffsetPoint();
    } else {
        m_name = kEmptyArmatureName;
        EMArmatureData* armatureData = new EMArmatureData();
        armatureData->init();
        armatureData->name = m_name;
        armatureData->autorelease();
        setArmatureData(armatureData);
        EMAnimationData* animationData = new EMAnimationData();
        animationData->name = m_name;
        animationData->autorelease();
        manager->addArmatureData(m_name, armatureData);
        manager->addAnimationData(m_name, animationData);
        m_animation->setAnimationData(animationData);
    }

    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void EMArmature::setArmatureData(EMArmatureData* data)
{
    // Held while this armature lives: a second file of the name, an unloaded file or the next empty
    // armature replaces the registered definition, and bones read its version later.
    if (data == m_armatureData)
        return;
    EM_SAFE_RETAIN(data);
    EM_SAFE_RELEASE(m_armatureData);
    m_armatureData = data;
}

EMBone* EMArmature::createBone(const std::string& boneName)
{
    if (EMBone* existing = getBone(boneName.c_str()))
        return existing;
    // The missing bones from this one up its parent chain, walked without the call stack: an
    // export's chain may be any depth. The walk ends at a bone already made, a parent without a
    // definition or one that closes a cycle; the last two leave the chain's last bone a top bone.
    std::vector<std::string> names;
    std::vector<EMBoneData*> chain;
    std::unordered_set<std::string> seen;
    std::string parentName;
    for (std::string name = boneName;;) {
        EMBoneData* boneData = m_armatureData ? m_armatureData->getBoneData(name) : nullptr;
        if (!boneData)
            break;
        names.push_back(name);
        chain.push_back(boneData);
        seen.insert(name);
        name = boneData->parentName;
        if (name.empty() || getBone(name.c_str())) {
            parentName = name;
            break;
        }
        if (seen.count(name) != 0)
            break;
    }
    EMBone* bone = nullptr;
    // From the top down, so each bone's parent is made before it.
    for (size_t i = chain.size(); i-- > 0;) {
        bone = EMBone::create(names[i].c_str());
        addBone(bone, i + 1 == chain.size() ? parentName.c_str() : names[i + 1].c_str());
        bone->setBoneData(chain[i]);
        bone->getDisplayManager()->changeDisplayByIndex(-1, false);
    }
    return bone;
}

void EMArmature::addBone(EMBone* bone, const char* parentName)
{
    if (!bone)
        return;
    EMBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    if (parent)
        parent->addChildBone(bone);
    else
        m_topBoneList->addObject(bone);
    keepTopBones();
    bone->setArmature(this);
    m_boneDictionary->setObject(bone, bone->getName());
    addChild(bone);
}

EMBone* EMArmature::getBone(const char* name) const
{
    if (!name || !m_boneDictionary)
        return nullptr;
    return static_cast<EMBone*>(m_boneDictionary->objectForKey(std::string_view(name)));
}

void EMArmature::changeBoneParent(EMBone* bone, const char* parentName)
{
    if (!bone)
        return;
    if (EMBone* oldParent = bone->getParentBone()) {
        // Held over the removal: the parent's list may hold the last reference but the dictionary's.
        bone->retain();
        oldParent->getChildBones()->removeObject(bone);
        bone->setParentBone(nullptr);
        bone->release();
    }
    if (!parentName)
        return;
    if (EMBone* parent = getBone(parentName)) {
        parent->addChildBone(bone);
        if (m_topBoneList->containsObject(bone))
            m_topBoneList->removeObject(bone);
    } else if (!m_topBoneList->containsObject(bone)) {
        m_topBoneList->addObject(bone);
    }
    keepTopBones();
}

void EMArmature::removeBone(EMBone* bone, bool recursion)
{
    if (!bone)
        return;
    bone->retain();
    bone->setArmature(nullptr);
    bone->detachFromParentBone(recursion);
    if (m_topBoneList->containsObject(bone))
        m_topBoneList->removeObject(bone);
    keepTopBones();
    m_boneDictionary->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void EMArmature::setParentBone(EMBone* parentBone)
{
    m_parentBone = parentBone;
    for (EMDictElement* e = m_boneDictionary->getFirstElement(); e; e = e->getNextElement())
        static_cast<EMBone*>(e->getObject())->setArmature(this);
}

void EMArmature::keepTopBones()
{
    m_topBoneCount = m_topBoneList ? m_topBoneList->count() : 0;
    for (uint32_t i = 0; i < kKeptTopBones; ++i)
        m_keptTopBones[i] = i < m_topBoneCount ? static_cast<EMBone*>(m_topBoneList->objectAtIndex(i)) : nullptr;
}

void EMArmature::prefetchUpdate(int stage) const
{
    // Only the hot lines: the cold rest of each object would crowd the cache for nothing. Stage 2
    // reads nothing of the armature (its line is what it asks for); bones past the kept ones would
    // need the list's own line first, and a crowd's figures have few.
    if (stage == 2) {
        emPrefetchSpan(&m_armatureData, &m_keptTopBones[kKeptTopBones]);
        return;
    }
    const uint32_t bones = std::min(m_topBoneCount, kKeptTopBones);
    if (stage == 1) {
        if (m_animation)
            m_animation->prefetchClock();
        for (uint32_t i = 0; i < bones; ++i)
            m_keptTopBones[i]->prefetchHot();
        return;
    }
    if (m_animation)
        m_animation->prefetchTweens();
    for (uint32_t i = 0; i < bones; ++i)
        m_keptTopBones[i]->prefetchDisplay();
}

void EMArmature::update(float dt)
{
    // What it reads was asked for by the scheduler's walk (prefetchUpdate) targets ahead of it.
    m_animation->update(dt);
    // Count and bones read anew each step: an update may change the list (the copy follows it).
    for (uint32_t i = 0; i < m_topBoneCount; ++i)
        topBone(i)->update(dt);
    // Here, while the skins the bones moved are still in the cache.
    if (m_drawnBoxStale)
        keepDrawnBounds();
    // Written only when set: an unmoved armature's line stays clean, and is not written back.
    if (m_armatureTransformDirty)
        m_armatureTransformDirty = false;
}

void EMArmature::onEnter()
{
    EMNode::onEnter();
    scheduleUpdate();
}

void EMArmature::onExit()
{
    EMNode::onExit();
    unscheduleUpdate();
}

EMAffine2D EMArmature::nodeToParentTransform()
{
    const bool rebuilt = m_transformDirty;
    // The bones' space has its origin at the offset point.
    const EMAffine2D t = buildNodeToParentTransform(&m_offsetPoint);
    if (rebuilt) {
        m_armatureTransformDirty = true;
    }
    return t;
}

EMBounds EMArmature::boundingBox()
{
    BonesBox all;
    EMArray* children = getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        EMBone* bone = dynamic_cast<EMBone*>(children->objectAtIndex(i));
        if (!bone)
            continue;
        const EMBounds r = bone->getDisplayManager()->getBoundingBox();
        all.add(r);
    }
    return EMBoundsApplyAffineTransform(all.bounds(), nodeToParentTransform());
}

bool EMArmature::getDrawnBounds(EMBounds* box, EMTexture2D** texture)
{
    if (m_drawnBoxStale)
        keepDrawnBounds();
    if (!m_drawnBoxBounded)
        return false;
    *box = EMBoundsApplyAffineTransform(m_drawnBox, nodeToParentTransform());
    if (texture) {
        *texture = m_drawnTexture;
    }
    return true;
}

void EMArmature::keepDrawnBounds()
{
    m_drawnBoxStale = false;
    m_drawnBoxBounded = false;
    BonesBox all;
    EMTexture2D* shared = nullptr;
    bool several = false;
    EMArray* children = getChildren();
    if (m_childKindsStale) {
        // Only a change of the children can add one that is not a bone: checked once a change.
        m_childKindsStale = false;
        m_childrenAllBones = true;
        for (uint32_t i = 0; children && i < children->count(); ++i)
            m_childrenAllBones = m_childrenAllBones && dynamic_cast<EMBone*>(static_cast<EMNode*>(children->objectAtIndex(i)));
        m_childCount = children ? children->count() : 0;
    }
    if (!m_childrenAllBones)
        return;
    // A crowd's figure: its bones are its kept top bones, none with bones of its own. They are walked
    // in place of the children list, whose lines the update does not read.
    bool topOnly = m_childCount == m_topBoneCount && m_topBoneCount <= kKeptTopBones;
    for (uint32_t i = 0; topOnly && i < m_topBoneCount; ++i)
        topOnly = !m_keptTopBones[i]->getChildBones();
    const uint32_t count = topOnly ? m_topBoneCount : (children ? children->count() : 0);
    for (uint32_t i = 0; i < count; ++i) {
        EMBone* bone = topOnly ? m_keptTopBones[i] : static_cast<EMBone*>(children->objectAtIndex(i));
        EMNode* display = bone->getDisplayManagerCurrentNode();
        if (!display)
            continue;
        if (bone->getDisplayRenderNodeType() != DISPLAY_SPRITE)
            return;
        EMSkin* skin = static_cast<EMSkin*>(display);
        // A hidden skin's quad is emptied: it draws nothing.
        if (!skin->isShown())
            continue;
        const EMBounds r = skin->getDrawnBounds();
        EMTexture2D* own = skin->getDrawnTexture();
        several = several || (shared && own != shared);
        shared = own;
        all.add(r);
    }
    m_drawnBox = all.bounds();
    m_drawnTexture = several ? nullptr : shared;
    m_drawnBoxBounded = true;
}

void EMArmature::addChild(EMNode* child, int zOrder, int tag)
{
    EMNode::addChild(child, zOrder, tag);
    m_drawnBoxStale = m_childKindsStale = true;
}

void EMArmature::removeChild(EMNode* child, bool cleanup)
{
    EMNode::removeChild(child, cleanup);
    m_drawnBoxStale = m_childKindsStale = true;
}

void EMArmature::removeAllChildrenWithCleanup(bool cleanup)
{
    EMNode::removeAllChildrenWithCleanup(cleanup);
    m_drawnBoxStale = m_childKindsStale = true;
}

void EMArmature::updateOffsetPoint()
{
    const EMBounds rect = boundingBox();
    setContentSize(rect.size);
    m_offsetPoint = EMCoord(-rect.origin.x, -rect.origin.y);
    m_transformDirty = m_inverseDirty = true;
    if (rect.size.width != 0.0f && rect.size.height != 0.0f)
        setAnchorPoint(EMCoord(m_offsetPoint.x / rect.size.width, m_offsetPoint.y / rect.size.height));
}

EMTextureAtlas* EMArmature::getTextureAtlasWithTexture(EMTexture2D* texture)
{
    if (m_parentBone && m_parentBone->getArmature())
        return m_parentBone->getArmature()->getTextureAtlasWithTexture(texture);
    if (!texture)
        return nullptr;
    const intptr_t key = static_cast<intptr_t>(texture->getName());
    EMTextureAtlas* atlas = static_cast<EMTextureAtlas*>(m_textureAtlasDictionary->objectForKey(key));
    if (!atlas) {
        atlas = EMTextureAtlas::create(texture, 4);
        if (!atlas) {
            EMLog("EMArmature: no quad batch for texture %u of armature %s", texture->getName(), m_name.c_str());
            return nullptr;
        }
        m_textureAtlasDictionary->setObject(atlas, key);
    }
    return atlas;
}

void EMArmature::drawSetup()
{
    emGLEnable(m_glServerState);
    if (m_shaderProgram) {
        m_shaderProgram->use();
        m_shaderProgram->setBuiltinUniforms();
    }
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
}

void EMArmature::flushTextureAtlas()
{
    if (!m_textureAtlas)
        return;
    m_textureAtlas->drawQuads();
    m_textureAtlas->removeAllQuads();
}

void EMArmature::visit()
{
    if (!m_visible)
        return;
    mkGLPushMatrix();
    const bool gridActive = m_grid && m_grid->isActive();
    if (gridActive)
        m_grid->beforeDraw();
    transform();
    sortAllChildren();
    draw();
    m_orderOfArrival = 0;
    if (gridActive)
        m_grid->afterDraw(this);
    mkGLPopMatrix();
}

void EMArmature::draw()
{
    const bool topLevel = !m_parentBone && !m_batchNode;
    if (topLevel)
        drawSetup();

    EMArray* children = getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(children->objectAtIndex(i));
        EMBone* bone = dynamic_cast<EMBone*>(child);
        EMNode* display = bone ? bone->getDisplayManager()->getDisplayRenderNode() : child;
        if (!display)
            continue;
        const int type = bone ? bone->getDisplayRenderNodeType() : DISPLAY_NONE;

        if (type == DISPLAY_SPRITE) {
            EMSkin* skin = static_cast<EMSkin*>(display);
            EMTextureAtlas* atlas = skin->getTextureAtlas();
            const bool blendDirty = bone->isBlendDirty();
            if (m_textureAtlas && (m_textureAtlas != atlas || blendDirty))
                flushTextureAtlas();
            m_textureAtlas = atlas;
            if (!atlas)
                continue;
            if (atlas->getTotalQuads() == atlas->getCapacity() && !atlas->resizeCapacity(atlas->getCapacity() * 2)) {
                EMLog("EMArmature: quad batch of armature %s cannot grow past %u", m_name.c_str(), atlas->getCapacity());
                return;
            }
            skin->updateTransform();
            if (blendDirty) {
                // Its own pair lasts this frame; later frames batch it with the armature's.
                const emBlendPair& pair = bone->getBlendFunc();
                emGLBlendFunc(pair.src, pair.dst);
                flushTextureAtlas();
                emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
                bone->setBlendDirty(false);
            }
        } else if (type == DISPLAY_ARMATURE) {
            EMArmature* childArmature = static_cast<EMArmature*>(display);
            if (m_textureAtlas && m_textureAtlas != childArmature->getTextureAtlas())
                flushTextureAtlas();
            childArmature->draw();
            m_textureAtlas = childArmature->getTextureAtlas();
        } else {
            flushTextureAtlas();
            display->visit();
            drawSetup();
        }
    }

    if (m_textureAtlas && topLevel)
        flushTextureAtlas();
}

void EMArmature::drawContour()
{
    for (EMDictElement* e = m_boneDictionary->getFirstElement(); e; e = e->getNextElement()) {
        EMArray* bodies = static_cast<EMBone*>(e->getObject())->getColliderBodyList();
        for (uint32_t i = 0; bodies && i < bodies->count(); ++i) {
            EMArray* vertices = static_cast<ColliderBody*>(bodies->objectAtIndex(i))->getCalculatedVertexList();
            std::vector<EMCoord> points;
            for (uint32_t j = 0; j < vertices->count(); ++j) {
                const EMContourVertex2* v = static_cast<EMContourVertex2*>(vertices->objectAtIndex(j));
                points.emplace_back(v->x, v->y);
            }
            if (!points.empty())
                emDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
        }
    }
}

} // namespace extension
NS_EM_END
