// The element of the scene tree: a 2-D transform relative to the parent, a z order among the
// siblings, an ordered array of children, and the entry points of the scheduler and the action
// manager, which key their entries by the node. Main thread only.
#pragma once

#include <cstdint>

#include "EMAffine2D.h"
#include "EMArray.h"
#include "EMGeometry.h"
#include "EMObject.h"
#include "EMScheduler.h"

NS_EM_BEGIN

class EMAction;
class EMActionManager;
class EMComponent;
class EMComponentContainer;
class EMGLProgram;
class EMGridBase;

class EMNode : public EMObject
{
public:
    EMNode();
    ~EMNode() override;

    static EMNode* create();

    // The per-frame hook after scheduleUpdate: steps the node's components.
    void update(float dt) override;

    virtual bool init() { return true; }

    virtual void setZOrder(int zOrder);
    // Stores the z order only; the parent's sort order is left alone.
    virtual void _setZOrder(int z);
    virtual int getZOrder() { return m_zOrder; }

    virtual void setVertexZ(float vertexZ) { m_vertexZ = vertexZ; }
    virtual float getVertexZ() { return m_vertexZ; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() { return m_scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() { return m_scaleY; }
    virtual void setScale(float scale);
    virtual float getScale() { return m_scaleX; }
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const EMCoord& position);
    virtual const EMCoord& getPosition() { return m_position; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX() { return m_position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() { return m_position.y; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() { return m_skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() { return m_skewY; }

    virtual void setAnchorPoint(const EMCoord& anchorPoint);
    virtual const EMCoord& getAnchorPoint() { return m_anchorPoint; }
    virtual const EMCoord& getAnchorPointInPoints() { return m_anchorPointInPoints; }

    virtual void setContentSize(const EMExtent& contentSize);
    virtual const EMExtent& getContentSize() const { return m_contentSize; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool isVisible() { return m_visible; }

    virtual void setRotation(float rotation);
    virtual float getRotation() { return m_rotationX; }
    virtual void setRotationX(float rotationX);
    virtual float getRotationX() { return m_rotationX; }
    virtual void setRotationY(float rotationY);
    virtual float getRotationY() { return m_rotationY; }

    virtual void setOrderOfArrival(uint32_t orderOfArrival) { m_orderOfArrival = orderOfArrival; }
    virtual uint32_t getOrderOfArrival() { return m_orderOfArrival; }

    virtual void setGLServerState(int glServerState) { m_glServerState = glServerState; }
    virtual int getGLServerState() { return m_glServerState; }

    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() { return m_ignoreAnchorPointForPosition; }

    // The caller must not add a node that has a parent, nor the node to itself or its subtree.
    virtual void addChild(EMNode* child);
    virtual void addChild(EMNode* child, int zOrder);
    virtual void addChild(EMNode* child, int zOrder, int tag);
    // The first child in array order with the tag (-1, the default, is an ordinary value).
    virtual EMNode* getChildByTag(int tag);
    virtual EMArray* getChildren() { return m_children; }
    // The node's own array, whatever a subclass's getChildren answers (a GUI widget answers its
    // widget children only): what the colour and opacity cascades walk.
    EMArray* getNodeChildren() const { return m_children; }
    virtual uint32_t getChildrenCount() const;

    virtual void setParent(EMNode* parent) { m_parent = parent; }
    virtual EMNode* getParent() { return m_parent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(EMNode* child);
    virtual void removeChild(EMNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(EMNode* child, int zOrder);
    // Stable by z order, then order of arrival; only when a change asked for it.
    virtual void sortAllChildren();

    virtual EMGridBase* getGrid() { return m_grid; }
    virtual void setGrid(EMGridBase* grid);

    virtual int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }
    virtual void* getUserData() { return m_userData; }
    virtual void setUserData(void* userData) { m_userData = userData; }
    virtual EMObject* getUserObject() { return m_userObject; }
    virtual void setUserObject(EMObject* userObject);
    virtual EMGLProgram* getShaderProgram() { return m_shaderProgram; }
    virtual void setShaderProgram(EMGLProgram* shaderProgram);

    virtual bool isRunning() { return m_running; }

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_scriptHandler; }

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the subtree's actions and timers for good.
    virtual void cleanup();

    virtual void draw() {}
    virtual void visit();

    virtual void setActionManager(EMActionManager* actionManager);
    virtual EMActionManager* getActionManager() { return m_actionManager; }
    virtual void setScheduler(EMScheduler* scheduler);
    virtual EMScheduler* getScheduler() { return m_scheduler; }

    virtual void updateTransform();

    virtual EMAffine2D nodeToParentTransform();
    virtual EMAffine2D parentToNodeTransform();
    virtual EMAffine2D nodeToWorldTransform();
    virtual EMAffine2D worldToNodeTransform();

    virtual bool addComponent(EMComponent* component);
    virtual bool removeComponent(const char* name);
    virtual void removeAllComponents();

    // Taken into the next recomputation of the transform only.
    void setAdditionalTransform(const EMAffine2D& additionalTransform);

    // The content rectangle in the parent's space.
    EMBounds boundingBox();

    // Applies the node's transform to the current model-view matrix.
    void transform();
    // The ancestors' transforms, outermost first, for drawing outside the normal visit.
    void transformAncestors();

    EMCoord convertToNodeSpace(const EMCoord& worldPoint);
    EMCoord convertToWorldSpace(const EMCoord& nodePoint);

    // Actions and timers (registered paused while the node is not running).
    EMAction* runAction(EMAction* action);
    void stopAllActions();
    void stopAction(EMAction* action);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(ScheduleSelector selector);
    void schedule(ScheduleSelector selector, float interval);
    void unschedule(ScheduleSelector selector);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void childrenAlloc();
    void insertChild(EMNode* child, int z);
    void detachChild(EMNode* child, bool doCleanup);
    // The parent transform, rebuilt when dirty. `origin`, when given, moves the node's own origin
    // (scaled and rotated with it) before the anchor point is taken off: the armature's offset point.
    EMAffine2D buildNodeToParentTransform(const EMCoord* origin);

    // The order is for the cache: after the object's 24 bytes, the values a bone's update reads
    // every frame fill the rest of the first line; the second begins with the transform, then the
    // flags about it, which a skin rewrites every frame (objects of a line or more start on one).
    float m_rotationX = 0.0f;
    float m_rotationY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    EMCoord m_position;
    float m_skewX = 0.0f;
    float m_skewY = 0.0f;
    EMCoord m_anchorPointInPoints;
    EMAffine2D m_transform = EMAffine2DMakeIdentity();
    bool m_running = false;
    bool m_transformDirty = true;
    bool m_inverseDirty = true;
    bool m_additionalTransformDirty = false;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_reorderChildDirty = false;
    float m_vertexZ = 0.0f;
    EMCoord m_anchorPoint;
    EMExtent m_contentSize;
    EMAffine2D m_additionalTransform = EMAffine2DMakeIdentity();
    EMAffine2D m_inverse = EMAffine2DMakeIdentity();
    EMGridBase* m_grid = nullptr;
    int m_zOrder = 0;
    EMArray* m_children = nullptr;
    EMNode* m_parent = nullptr;
    int m_tag = -1;
    void* m_userData = nullptr;
    EMObject* m_userObject = nullptr;
    EMGLProgram* m_shaderProgram = nullptr;
    int m_glServerState = 0;
    uint32_t m_orderOfArrival = 0;
    EMScheduler* m_scheduler = nullptr;
    EMActionManager* m_actionManager = nullptr;
    int m_scriptHandler = 0;
    int m_updateScriptHandler = 0;
    int m_scriptType = 0;
    EMComponentContainer* m_componentContainer = nullptr;
};

NS_EM_END
