/*
 * Keeps a tree of children, builds each node's transform and drives drawing and lifecycle down the
 * subtree. Property setters mark the cached matrices dirty, and these are rebuilt when visit or a
 * coordinate conversion asks for them. Likewise, adding or reordering children marks the order
 * dirty, and visit sorts before drawing. onEnter and onExit resume and pause the node's timers and
 * actions, while cleanup removes them. New actions and timers start paused unless the node is
 * running.
 */
#include "EMNode.h"

#include "EMActionManager.h"
#include "EMComponentContainer.h"
#include "EMDirector.h"
#include "EMGLProgram.h"
#include "EMGridBase.h"
#include "EMScriptHost.h"
#include "mathkit.h"

#include <cfloat>
#include <cmath>

NS_EM_BEGIN

namespace {
// Hands out the tie-break among siblings of equal z order.
uint32_t gGlobalOrderOfArrival = 1;

inline bool isZeroPoint(const EMCoord& p)
{
    return p.equals(EMCoordZero);
}
}

EMNode::EMNode()
{
    EMDirector* director = EMDirector::sharedDirector();
    m_actionManager = director->getActionManager();
    // Held by the node, since the action and timer methods below use the manager and the scheduler
    // without a null test.
    m_actionManager->retain();
    m_scheduler = director->getScheduler();
    m_scheduler->retain();
    EMScriptEngineProtocol* engine = EMScriptHost::sharedManager()->getScriptEngine();
    m_scriptType = engine ? engine->getScriptType() : 0;
    m_componentContainer = new EMComponentContainer(this);
}

EMNode::~EMNode()
{
    unregisterScriptHandler();
    // The components go first: their removal ends with unscheduleUpdate through the scheduler,
    // which must still be held then.
    if (m_componentContainer) {
        m_componentContainer->removeAll();
    }
    EM_SAFE_RELEASE(m_actionManager);
    EM_SAFE_RELEASE(m_scheduler);
    EM_SAFE_RELEASE(m_grid);
    EM_SAFE_RELEASE(m_shaderProgram);
    EM_SAFE_RELEASE(m_userObject);
    // A child that is retained elsewhere outlives this node, and its parent link would then point
    // to freed memory.
    if (m_children) {
        emArray* data = m_children->getData();
        for (uint32_t i = 0; i < data->count; ++i) {
            // Directly: the children are not told, they only lose the link.
            static_cast<EMNode*>(data->items[i])->m_parent = nullptr;
        }
    }
    EM_SAFE_RELEASE(m_children);
    EM_SAFE_DELETE(m_componentContainer);
}

EMNode* EMNode::create()
{
    EMNode* node = new EMNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void EMNode::update(float dt)
{
    // An override of update that does not call this one leaves the components without their time
    // step.
    if (m_componentContainer && !m_componentContainer->isEmpty()) {
        m_componentContainer->visit(dt);
    }
}

// ---- properties ----

void EMNode::setZOrder(int zOrder)
{
    _setZOrder(zOrder);
    // The parent gives this node a new arrival number, so it ends up in front of siblings with the
    // same z order, even when the value did not change.
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    }
}

void EMNode::_setZOrder(int z)
{
    m_zOrder = z;
}

void EMNode::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    // Two flags, because the matrix and its inverse are rebuilt separately: reading one must not
    // mark the other as current.
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setScale(float scaleX, float scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setPosition(const EMCoord& position)
{
    m_position = position;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setPosition(float x, float y)
{
    setPosition(EMCoord(x, y));
}

void EMNode::getPosition(float* x, float* y)
{
    *x = m_position.x;
    *y = m_position.y;
}

void EMNode::setPositionX(float x)
{
    setPosition(EMCoord(x, m_position.y));
}

void EMNode::setPositionY(float y)
{
    setPosition(EMCoord(m_position.x, y));
}

void EMNode::setSkewX(float skewX)
{
    m_skewX = skewX;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setSkewY(float skewY)
{
    m_skewY = skewY;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setAnchorPoint(const EMCoord& anchorPoint)
{
    if (anchorPoint.equals(m_anchorPoint)) {
        return;
    }
    m_anchorPoint = anchorPoint;
    // The anchor is a fraction of the content size: (0.5, 0.5) of 200 x 100 gives (100, 50).
    // setContentSize repeats this, so the two stay in step.
    m_anchorPointInPoints = EMCoord(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setContentSize(const EMExtent& contentSize)
{
    if (contentSize.equals(m_contentSize)) {
        return;
    }
    m_contentSize = contentSize;
    m_anchorPointInPoints = EMCoord(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setRotation(float rotation)
{
    m_rotationX = m_rotationY = rotation;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setRotationX(float rotationX)
{
    m_rotationX = rotationX;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setRotationY(float rotationY)
{
    m_rotationY = rotationY;
    m_transformDirty = m_inverseDirty = true;
}

void EMNode::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore != m_ignoreAnchorPointForPosition) {
        m_ignoreAnchorPointForPosition = ignore;
        m_transformDirty = m_inverseDirty = true;
    }
}

void EMNode::setGrid(EMGridBase* grid)
{
    // Retain first: when the same grid is passed again, releasing first could destroy it.
    EM_SAFE_RETAIN(grid);
    EM_SAFE_RELEASE(m_grid);
    m_grid = grid;
}

void EMNode::setUserObject(EMObject* userObject)
{
    EM_SAFE_RETAIN(userObject);
    EM_SAFE_RELEASE(m_userObject);
    m_userObject = userObject;
}

void EMNode::setShaderProgram(EMGLProgram* shaderProgram)
{
    EM_SAFE_RETAIN(shaderProgram);
    EM_SAFE_RELEASE(m_shaderProgram);
    m_shaderProgram = shaderProgram;
}

void EMNode::setAdditionalTransform(const EMAffine2D& additionalTransform)
{
    m_additionalTransform = additionalTransform;
    m_transformDirty = m_inverseDirty = true;
    // The extra matrix goes into the next rebuild and the flag is then cleared, so a rebuild
    // caused by a later setter does not include it unless it is set again.
    m_additionalTransformDirty = true;
}

// ---- children ----

void EMNode::childrenAlloc()
{
    m_children = new EMArray();
    m_children->initWithCapacity(4);
}

uint32_t EMNode::getChildrenCount() const
{
    return m_children ? m_children->count() : 0;
}

void EMNode::addChild(EMNode* child, int zOrder, int tag)
{
    if (!child) {
        return;
    }
    if (!m_children) {
        childrenAlloc();
    }
    // The child is sorted in later, but z order, tag, parent and arrival number are in place
    // before onEnter runs, so its callbacks can rely on them.
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->setParent(this);
    child->setOrderOfArrival(gGlobalOrderOfArrival++);
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void EMNode::addChild(EMNode* child, int zOrder)
{
    if (!child) {
        return;
    }
    addChild(child, zOrder, child->m_tag);
}

void EMNode::addChild(EMNode* child)
{
    if (!child) {
        return;
    }
    addChild(child, child->m_zOrder, child->m_tag);
}

void EMNode::insertChild(EMNode* child, int z)
{
    // Appended at the end whatever z is; sortAllChildren moves it into place when the node is next
    // drawn.
    m_reorderChildDirty = true;
    m_children->addObject(child);
    child->_setZOrder(z);
}

EMNode* EMNode::getChildByTag(int tag)
{
    if (!m_children) {
        return nullptr;
    }
    emArray* data = m_children->getData();
    // Looks at direct children in array order, so among equal tags the first wins, and a pending
    // sort can change which one that is.
    for (uint32_t i = 0; i < data->count; ++i) {
        EMNode* child = static_cast<EMNode*>(data->items[i]);
        if (child && child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

void EMNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void EMNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

void EMNode::removeChild(EMNode* child)
{
    removeChild(child, true);
}

void EMNode::removeChild(EMNode* child, bool cleanup)
{
    if (!m_children || !child) {
        return;
    }
    // Keeps exit callbacks and cleanup from running on a node that belongs to another parent.
    if (m_children->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void EMNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void EMNode::removeChildByTag(int tag, bool cleanup)
{
    if (EMNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void EMNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void EMNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_children || m_children->count() == 0) {
        return;
    }
    // The count is read on each turn, as the callbacks may change the array. Entries stay in place
    // until the loop ends, so a callback still finds siblings already handled.
    for (uint32_t i = 0; i < m_children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(m_children->objectAtIndex(i));
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
    m_children->removeAllObjects();
}

void EMNode::detachChild(EMNode* child, bool doCleanup)
{
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Cleanup follows the exit: on a running parent the actions are paused first and then removed.
    // Without cleanup they stay paused, and adding the child to a running parent resumes them.
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    // The child leaves the array last, so getChildByTag still finds it during the callbacks above.
    m_children->removeObject(child, true);
}

void EMNode::reorderChild(EMNode* child, int zOrder)
{
    if (!child) {
        return;
    }
    m_reorderChildDirty = true;
    // A fresh number places the child after siblings of equal z: with numbers 5 and 6, reordering
    // the first makes it 7 and it draws last.
    child->setOrderOfArrival(gGlobalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void EMNode::sortAllChildren()
{
    if (!m_reorderChildDirty) {
        return;
    }
    if (m_children) {
        emArray* data = m_children->getData();
        EMObject** items = data->items;
        const int length = static_cast<int>(data->count);
        // Insertion sort: linear on an array that is nearly in order, and stable.
        for (int i = 1; i < length; ++i) {
            EMNode* tmp = static_cast<EMNode*>(items[i]);
            int j = i - 1;
            while (j >= 0) {
                EMNode* other = static_cast<EMNode*>(items[j]);
                // True when tmp belongs before other: by lower z first, then by earlier arrival. A
                // full tie counts as in order, which keeps drawn siblings, whose number visit has
                // set to 0, in the order they had. A new child at z -1 moves past entries at z 0
                // and stops behind another at -1.
                const bool greater = tmp->m_zOrder < other->m_zOrder ||
                                     (tmp->m_zOrder == other->m_zOrder && tmp->m_orderOfArrival < other->m_orderOfArrival);
                if (!greater) {
                    break;
                }
                items[j + 1] = items[j];
                --j;
            }
            items[j + 1] = tmp;
        }
    }
    m_reorderChildDirty = false;
}

// ---- script hooks (no script engine is ever installed) ----

void EMNode::registerScriptHandler(int handler)
{
    unregisterScriptHandler();
    m_scriptHandler = handler;
}

void EMNode::unregisterScriptHandler()
{
    if (m_scriptHandler) {
        if (EMScriptEngineProtocol* engine = EMScriptHost::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(m_scriptHandler);
        }
        m_scriptHandler = 0;
    }
}

// ---- lifecycle ----

void EMNode::onEnter()
{
    // Set before the loop: a child added by another child's onEnter is then entered by addChild,
    // and the isRunning test keeps the loop from entering it again.
    m_running = true;
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            EMNode* child = static_cast<EMNode*>(m_children->objectAtIndex(i));
            if (!child->isRunning()) {
                child->onEnter();
            }
        }
    }
    // Resumed after the children, so their timers and actions are released before this node's.
    resumeSchedulerAndActions();
}

void EMNode::onEnterTransitionDidFinish()
{
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->onEnterTransitionDidFinish();
        }
    }
}

void EMNode::onExitTransitionDidStart()
{
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->onExitTransitionDidStart();
        }
    }
}

void EMNode::onExit()
{
    // The reverse order of onEnter: this node is paused before its children.
    pauseSchedulerAndActions();
    m_running = false;
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->onExit();
        }
    }
}

void EMNode::cleanup()
{
    // Unlike onExit, this drops actions and timers for good, and does so down the whole subtree.
    stopAllActions();
    m_scheduler->unscheduleAllForTarget(this);
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->cleanup();
        }
    }
}

// ---- drawing ----

void EMNode::visit()
{
    if (!m_visible) {
        return;
    }
    mkGLPushMatrix();
    const bool gridActive = m_grid && m_grid->isActive();
    if (gridActive) {
        // Has to precede transform, since it resets the model-view matrix on which this node's own
        // transform is then multiplied.
        m_grid->beforeDraw();
    }
    transform();

    if (m_children && m_children->count() > 0) {
        // The loops below split the children at the first z order of 0 or more, which works only
        // on a sorted array.
        sortAllChildren();
        emArray* data = m_children->getData();
        uint32_t i = 0;
        // Siblings lie anywhere on the heap; fetching the next one while this one is visited
        // hides much of the memory latency of large trees.
        auto prefetchChild = [data](uint32_t k) {
            if (k < data->count) {
                const char* p = reinterpret_cast<const char*>(data->items[k]);
                // The four fetches, 64 bytes apart, cover about the first 256 bytes of the child;
                // a prefetch is a hint and changes no result.
                __builtin_prefetch(p);
                __builtin_prefetch(p + 64);
                __builtin_prefetch(p + 128);
                __builtin_prefetch(p + 192);
            }
        };
        prefetchChild(0);
        // Children behind the node first, up to the first with z order 0 or more.
        for (; i < data->count; ++i) {
            EMNode* child = static_cast<EMNode*>(data->items[i]);
            if (child && child->m_zOrder < 0) {
                prefetchChild(i + 1);
                child->visit();
            } else {
                break;
            }
        }
        draw();
        // The count is read again after each child: one appended during the pass is visited too.
        for (; i < data->count; ++i) {
            if (EMNode* child = static_cast<EMNode*>(data->items[i])) {
                prefetchChild(i + 1);
                child->visit();
            }
        }
    } else {
        draw();
    }

    // Siblings that have all been drawn compare equal on the tie-break from now on.
    m_orderOfArrival = 0;

    if (gridActive) {
        m_grid->afterDraw(this);
    }
    mkGLPopMatrix();
}

void EMNode::transform()
{
    const EMAffine2D t = nodeToParentTransform();
    mkMat4 transform4x4;
    EMAffine2DToGL(t, transform4x4.mat);
    // Entry 14 is the z translation in a column-major 4 x 4 matrix, which the flat transform has
    // no value for.
    transform4x4.mat[14] = m_vertexZ;
    mkGLMultMatrix(&transform4x4);
}

void EMNode::transformAncestors()
{
    if (m_parent) {
        // Recursing first applies the root's matrix before those of nearer ancestors. This node's
        // own matrix is not applied.
        m_parent->transformAncestors();
        m_parent->transform();
    }
}

void EMNode::updateTransform()
{
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->updateTransform();
        }
    }
}

// ---- transforms ----

EMAffine2D EMNode::nodeToParentTransform()
{
    return buildNodeToParentTransform(nullptr);
}

EMAffine2D EMNode::buildNodeToParentTransform(const EMCoord* origin)
{
    // On a clean cache the stored matrix is returned and origin is not looked at.
    if (m_transformDirty) {
        float x = m_position.x;
        float y = m_position.y;
        if (m_ignoreAnchorPointForPosition) {
            // Cancels the anchor shift below at scale 1 without rotation: position 10 with an
            // anchor at 50 gives 60, then 60 - 50 = 10. The anchor remains the pivot for rotation
            // and scale.
            x += m_anchorPointInPoints.x;
            y += m_anchorPointInPoints.y;
        }

        float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
        if (m_rotationX || m_rotationY) {
            // Degrees to radians, negated so a positive angle turns clockwise with y pointing up.
            // At 90 the x axis (1, 0) maps to (0, -1).
            const float radiansX = -m_rotationX * 0.017453292f;
            const float radiansY = -m_rotationY * 0.017453292f;
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }

        if (origin) {
            // Turned and scaled with the node, so origin is an offset along the node's own axes.
            x += cy * origin->x * m_scaleX + -sx * origin->y * m_scaleY;
            y += sy * origin->x * m_scaleX + cx * origin->y * m_scaleY;
        }

        const bool needsSkewMatrix = m_skewX || m_skewY;
        const bool anchorIsZero = isZeroPoint(m_anchorPointInPoints);
        if (!needsSkewMatrix && !anchorIsZero) {
            // Moves the anchor onto the position: position 200, scale 2 and anchor 50 give x = 200
            // - 100 = 100, and the anchor lands on 100 + 2 * 50 = 200. With skew the shift has to
            // pass through the skewed matrix, so it waits until that is built.
            x += cy * -m_anchorPointInPoints.x * m_scaleX + -sx * -m_anchorPointInPoints.y * m_scaleY;
            y += sy * -m_anchorPointInPoints.x * m_scaleX + cx * -m_anchorPointInPoints.y * m_scaleY;
        }

        m_transform = EMAffine2DMake(cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y);

        if (needsSkewMatrix) {
            const EMAffine2D skewMatrix = EMAffine2DMake(1.0f, std::tan(m_skewY * 0.017453292f),
                                                         std::tan(m_skewX * 0.017453292f), 1.0f, 0.0f, 0.0f);
            m_transform = EMAffine2DConcat(skewMatrix, m_transform);
            if (!anchorIsZero) {
                m_transform = EMAffine2DTranslate(m_transform, -m_anchorPointInPoints.x, -m_anchorPointInPoints.y);
            }
        }

        if (m_additionalTransformDirty) {
            m_transform = EMAffine2DConcat(m_transform, m_additionalTransform);
            m_additionalTransformDirty = false;
        }
        m_transformDirty = false;
    }
    return m_transform;
}

EMAffine2D EMNode::parentToNodeTransform()
{
    if (m_inverseDirty) {
        m_inverse = EMAffine2DInvert(nodeToParentTransform());
        m_inverseDirty = false;
    }
    return m_inverse;
}

EMAffine2D EMNode::nodeToWorldTransform()
{
    EMAffine2D t = nodeToParentTransform();
    for (EMNode* p = getParent(); p; p = p->getParent()) {
        // Concatenates from this node up to the root, so points pass through the nearest parent
        // first. A moved ancestor is picked up here, because its own dirty flag is checked on the
        // way.
        t = EMAffine2DConcat(t, p->nodeToParentTransform());
    }
    return t;
}

EMAffine2D EMNode::worldToNodeTransform()
{
    // Not cached: an ancestor can move without marking this node dirty.
    return EMAffine2DInvert(nodeToWorldTransform());
}

EMBounds EMNode::boundingBox()
{
    EMBounds rect(0.0f, 0.0f, m_contentSize.width, m_contentSize.height);
    // The result is in the parent's coordinates and covers the content size alone, not the
    // children.
    return EMBoundsApplyAffineTransform(rect, nodeToParentTransform());
}

EMCoord EMNode::convertToNodeSpace(const EMCoord& worldPoint)
{
    return EMCoordApplyAffineTransform(worldPoint, worldToNodeTransform());
}

EMCoord EMNode::convertToWorldSpace(const EMCoord& nodePoint)
{
    return EMCoordApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// ---- actions and timers ----

void EMNode::setActionManager(EMActionManager* actionManager)
{
    if (actionManager == m_actionManager) {
        return;
    }
    // Removed from the old manager while it is still held; afterwards this node could no longer
    // reach them there.
    stopAllActions();
    EM_SAFE_RETAIN(actionManager);
    EM_SAFE_RELEASE(m_actionManager);
    m_actionManager = actionManager;
}

void EMNode::setScheduler(EMScheduler* scheduler)
{
    if (scheduler == m_scheduler) {
        return;
    }
    // As with actions, timers left in the old scheduler would be out of reach after the swap.
    m_scheduler->unscheduleAllForTarget(this);
    EM_SAFE_RETAIN(scheduler);
    EM_SAFE_RELEASE(m_scheduler);
    m_scheduler = scheduler;
}

EMAction* EMNode::runAction(EMAction* action)
{
    // Starts paused on a node that is not running; onEnter resumes it.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void EMNode::stopAllActions()
{
    m_actionManager->removeAllActionsFromTarget(this);
}

void EMNode::stopAction(EMAction* action)
{
    m_actionManager->removeAction(action);
}

void EMNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void EMNode::scheduleUpdateWithPriority(int priority)
{
    m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void EMNode::unscheduleUpdate()
{
    m_scheduler->unscheduleUpdateForTarget(this);
    if (m_updateScriptHandler) {
        if (EMScriptEngineProtocol* engine = EMScriptHost::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(m_updateScriptHandler);
        }
        m_updateScriptHandler = 0;
    }
}

void EMNode::schedule(ScheduleSelector selector)
{
    schedule(selector, 0.0f);
}

void EMNode::schedule(ScheduleSelector selector, float interval)
{
    m_scheduler->scheduleSelector(selector, this, interval, kScheduleRepeatForever, 0.0f, !m_running);
}

void EMNode::unschedule(ScheduleSelector selector)
{
    if (!selector) {
        return;
    }
    m_scheduler->unscheduleSelector(selector, this);
}

void EMNode::pauseSchedulerAndActions()
{
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
}

void EMNode::resumeSchedulerAndActions()
{
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
}

// ---- components ----

bool EMNode::addComponent(EMComponent* component)
{
    // The container is made in the constructor and deleted at the end of the destructor, so it
    // needs no test here.
    return m_componentContainer->add(component);
}

bool EMNode::removeComponent(const char* name)
{
    return m_componentContainer->remove(name);
}

void EMNode::removeAllComponents()
{
    m_componentContainer->removeAll();
}

NS_EM_END
