// The director's touch dispatcher, the GL view's touch delegate. Each touch is offered first to the
// targeted handlers (which claim it one at a time and may swallow it), then what is left goes as one
// set to the standard handlers; both lists run in ascending priority, the later of equal priorities
// first. Registrations changed from inside a callback wait until the dispatch ends.
// Main thread only: the locked flag only keeps the lists still during a dispatch.
#pragma once

#include "EGLTouchDelegate.h"
#include "EMObject.h"
#include "EMTouchDelegate.h"

NS_EM_BEGIN

class EMArray;
class EMTouchHandler;
struct emCArray;

class EMTouchDispatcher : public EMObject, public EGLTouchDelegate
{
public:
    EMTouchDispatcher() = default;
    ~EMTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While off, touches are dropped without touching any claimed set.
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    void addStandardDelegate(EMTouchDelegate* delegate, int32_t priority);
    void addTargetedDelegate(EMTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
    void removeDelegate(EMTouchDelegate* delegate);
    void removeAllDelegates();

    // The handler of a delegate in either list, or null.
    EMTouchHandler* findHandler(EMTouchDelegate* delegate);
    EMArray* getTargetedHandlers() const { return m_pTargetedHandlers; }
    EMArray* getStandardHandlers() const { return m_pStandardHandlers; }
    bool isLocked() const { return m_bLocked; }

    void touches(EMSet* touches, EMEvent* event, uint32_t index);

    void touchesBegan(EMSet* touches, EMEvent* event) override;
    void touchesMoved(EMSet* touches, EMEvent* event) override;
    void touchesEnded(EMSet* touches, EMEvent* event) override;
    void touchesCancelled(EMSet* touches, EMEvent* event) override;

protected:
    void forceAddHandler(EMTouchHandler* handler, EMArray* array);
    void forceRemoveDelegate(EMTouchDelegate* delegate);
    EMTouchHandler* findHandler(EMArray* array, EMTouchDelegate* delegate);

    EMArray* m_pTargetedHandlers = nullptr;
    EMArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    EMArray* m_pHandlersToAdd = nullptr;
    emCArray* m_pHandlersToRemove = nullptr;
    bool m_bToQuit = false;
    bool m_bDispatchEvents = false;
    int32_t m_sHandlerHelperData[emTouchMax] = { emTouchBegan, emTouchMoved, emTouchEnded, emTouchCancelled };
};

NS_EM_END
