// The director's touch dispatcher, made the GL view's touch delegate when the director takes the view.
// For now it carries only the delivery switch and the purge entry point; touch handlers and their
// dispatch come with the touch code. Main thread only.
#pragma once

#include "EGLTouchDelegate.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMTouchDispatcher : public EMObject, public EGLTouchDelegate
{
public:
    EMTouchDispatcher() = default;
    ~EMTouchDispatcher() override = default;

    bool init();
    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }
    void removeAllDelegates();

    void touchesBegan(EMSet* touches, EMEvent* event) override {}
    void touchesMoved(EMSet* touches, EMEvent* event) override {}
    void touchesEnded(EMSet* touches, EMEvent* event) override {}
    void touchesCancelled(EMSet* touches, EMEvent* event) override {}

private:
    bool m_bDispatchEvents = true;
};

NS_EM_END
