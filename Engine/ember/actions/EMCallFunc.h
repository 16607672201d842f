// The call-function actions: an instant action that calls a member function of some object when
// it runs (with no argument, with the node that runs the action, or with that node and a data
// pointer). How screens, the world and the battle get a callback at a point of an animation.
// Main thread only.
#pragma once

#include "EMActionInstant.h"

NS_EM_BEGIN

class EMNode;

typedef void (EMObject::*CallFuncSelector)();
typedef void (EMObject::*CallFuncSelectorN)(EMNode*);
typedef void (EMObject::*CallFuncSelectorND)(EMNode*, void*);

class EMCallFunc : public EMActionInstant
{
public:
    // A null selector gives an action that runs and calls nothing.
    static EMCallFunc* create(EMObject* selectorTarget, CallFuncSelector selector);

    ~EMCallFunc() override;

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMFiniteTimeAction* reverse() override;

    // Retains the new target before releasing the old one.
    virtual bool initWithTarget(EMObject* selectorTarget);
    virtual void execute();

    EMObject* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    EMObject* m_pSelectorTarget = nullptr;
    // Each class sets and reads its own kind of callback.
    CallFuncSelector m_pCallFunc = nullptr;
    CallFuncSelectorN m_pCallFuncN = nullptr;
    CallFuncSelectorND m_pCallFuncND = nullptr;
};

class EMCallFuncN : public EMCallFunc
{
public:
    static EMCallFuncN* create(EMObject* selectorTarget, CallFuncSelectorN selector);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void execute() override;

    // The id of the call-function class, shared by both subclasses.
    virtual uint32_t getClassTypeInfo();
    using EMCallFunc::initWithTarget;
    virtual bool initWithTarget(EMObject* selectorTarget, CallFuncSelectorN selector);
};

class EMCallFuncND : public EMCallFuncN
{
public:
    static EMCallFuncND* create(EMObject* selectorTarget, CallFuncSelectorND selector, void* data);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void execute() override;

    using EMCallFuncN::initWithTarget;
    virtual bool initWithTarget(EMObject* selectorTarget, CallFuncSelectorND selector, void* data);

private:
    // Passed through to the callback; not owned.
    void* m_pData = nullptr;
};

NS_EM_END
