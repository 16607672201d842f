// One widget's track in a GUI layout animation: the key frames of each kind, the widget found by its
// action tag under the layout's root, and the one combined action (a spawn of a sequence per kind)
// built from the frames, which the track can run, stop, or apply at a chosen time. Main thread only.
#pragma once

#include <rapidjson/document.h>

#include "EMObject.h"

NS_EM_BEGIN

class EMAction;
class EMArray;
class EMFiniteTimeAction;
class EMNode;

namespace gui {
class Widget;
}

namespace extension {

class ActionFrame;

class ActionNode : public EMObject
{
public:
    ActionNode();
    ~ActionNode() override;

    // Applies every kind's frames at the time t (seconds); true when the last kind that had a frame
    // at or after t placed the widget on or between frames.
    virtual bool updateToTime(float time);
    virtual void play();
    virtual void stop();
    virtual void read(const rapidjson::Value& dic, gui::Widget* root);
    virtual bool isDone();
    virtual EMNode* getTargetNode();
    virtual EMFiniteTimeAction* rebuildAction();
    virtual void runOnTarget(EMAction* action);
    virtual void bindToRoot(gui::Widget* root);
    // Builds the frame's action from the previous frame and applies it to the target once at the
    // fraction; the action is not kept.
    virtual void easeToFrame(float duration, float fraction, ActionFrame* previousFrame, ActionFrame* frame);

    // Stores the unit time and rebuilds the combined action.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_unitTime; }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    // Appended to the list of its kind (retained); a kind outside the five is ignored.
    void insertFrame(ActionFrame* frame);
    // The frames of a kind (FrameType), or null outside the five.
    EMArray* getFrames(int frameType) const;
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;
    EMFiniteTimeAction* getCombinedAction() const { return m_action; }
    EMAction* getPlayAction() const { return m_playAction; }

protected:
    float m_unitTime = 0.1f;
    int m_actionTag = 0;
    // Not retained: the widget tree owns its widgets.
    EMNode* m_target = nullptr;
    EMFiniteTimeAction* m_action = nullptr;
    EMAction* m_playAction = nullptr;
    EMArray* m_frameArray = nullptr;
};

} // namespace extension
NS_EM_END
