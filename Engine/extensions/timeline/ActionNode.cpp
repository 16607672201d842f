/*
 * Holds the key frames of one widget, one list per kind, and plays them or poses the widget at a
 * given time. Reading fills the lists and binds the target; setUnitTime then builds the action
 * that play needs, since play does nothing without one. For playback the steps of a kind form a
 * sequence and the kinds run side by side in a spawn. Posing bypasses that action and evaluates
 * single frames directly.
 */
#include "ActionNode.h"

#include <cstdint>

#include "ActionFrame.h"
#include "EMActionInterval.h"
#include "EMActionManager.h"
#include "EMArray.h"
#include "EMNode.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "JsonValueHelper.h"
#include "UILayout.h"

NS_EM_BEGIN
namespace extension {

namespace {

// Frame indices come from the file: their difference is taken wide so no pair overflows.
float spanTime(int from, int to, float unitTime)
{
    return float(int64_t(to) - int64_t(from)) * unitTime;
}

ActionFrame* frameAt(EMArray* frames, uint32_t i)
{
    return static_cast<ActionFrame*>(frames->objectAtIndex(i));
}

} // namespace

// The inner lists are added in FrameType order and exist from the start, so getFrames can index by
// kind and the loops over kinds need no null test.
ActionNode::ActionNode()
{
    m_frameArray = EMArray::createWithCapacity(kKeyframeMax);
    m_frameArray->retain();
    for (int i = 0; i < kKeyframeMax; ++i) {
        m_frameArray->addObject(EMArray::create());
    }
}

ActionNode::~ActionNode()
{
    EM_SAFE_RELEASE(m_action);
    EM_SAFE_RELEASE(m_playAction);
    EM_SAFE_RELEASE(m_frameArray);
}

void ActionNode::read(const rapidjson::Value& dic, gui::Widget* root)
{
    JsonValueHelper* h = JsonValueHelper::getInstance();
    setActionTag(h->getInt(dic, "ActionTag", 0));
    const int frames = h->getArrayCount(dic, "actionframelist", 0);
    for (int i = 0; i < frames; ++i) {
        const rapidjson::Value& item = h->getSubValueAt(dic, "actionframelist", i);
        const int index = h->getInt(item, "frameid", 0);
        // One entry can yield up to five frames, all with the same index. Only the first key of
        // each group is tested, so an entry with positionx alone gets 0 for positiony.
        if (h->hasMember(item, "positionx")) {
            ActionMoveFrame* frame = new ActionMoveFrame();
            frame->setFrameIndex(index);
            frame->setPosition(EMCoord(h->getFloat(item, "positionx", 0.0f), h->getFloat(item, "positiony", 0.0f)));
            insertFrame(frame);
            frame->release();
        }
        // A scalex without scaley gives a vertical scale of 0, not the frame's initial 1.
        if (h->hasMember(item, "scalex")) {
            ActionScaleFrame* frame = new ActionScaleFrame();
            frame->setFrameIndex(index);
            frame->setScaleX(h->getFloat(item, "scalex", 0.0f));
            frame->setScaleY(h->getFloat(item, "scaley", 0.0f));
            insertFrame(frame);
            frame->release();
        }
        if (h->hasMember(item, "rotation")) {
            ActionRotationFrame* frame = new ActionRotationFrame();
            frame->setFrameIndex(index);
            frame->setRotation(h->getFloat(item, "rotation", 0.0f));
            insertFrame(frame);
            frame->release();
        }
        if (h->hasMember(item, "opacity")) {
            ActionFadeFrame* frame = new ActionFadeFrame();
            frame->setFrameIndex(index);
            frame->setOpacity(h->getInt(item, "opacity", 0));
            insertFrame(frame);
            frame->release();
        }
        if (h->hasMember(item, "colorr")) {
            ActionTintFrame* frame = new ActionTintFrame();
            frame->setFrameIndex(index);
            // Each channel is cut to its low 8 bits, so 256 becomes 0.
            emRgb8 color = {static_cast<unsigned char>(h->getInt(item, "colorr", 0) & 0xFF),
                            static_cast<unsigned char>(h->getInt(item, "colorg", 0) & 0xFF),
                            static_cast<unsigned char>(h->getInt(item, "colorb", 0) & 0xFF)};
            frame->setColor(color);
            insertFrame(frame);
            frame->release();
        }
    }
    // Comes after the tag has been set at the top, because the target is searched by that tag.
    bindToRoot(root);
}

// Appends without sorting. The first and last index, the step durations and updateToTime all take
// the list order as time order, so frames have to arrive with rising indices.
void ActionNode::insertFrame(ActionFrame* frame)
{
    if (EMArray* frames = frame ? getFrames(frame->getFrameType()) : nullptr) {
        frames->addObject(frame);
    }
}

EMArray* ActionNode::getFrames(int frameType) const
{
    if (frameType < 0 || frameType >= kKeyframeMax) {
        return nullptr;
    }
    return static_cast<EMArray*>(m_frameArray->objectAtIndex(uint32_t(frameType)));
}

// Durations are fixed when the steps are created, so a new unit time takes effect only through a
// rebuild.
void ActionNode::setUnitTime(float unitTime)
{
    m_unitTime = unitTime;
    rebuildAction();
}

void ActionNode::bindToRoot(gui::Widget* root)
{
    if (!root) {
        return;
    }
    // If no widget carries the tag, an earlier target stays bound.
    if (gui::Widget* widget = gui::findWidgetByActionTag(root, m_actionTag)) {
        m_target = widget;
    }
}

EMNode* ActionNode::getTargetNode()
{
    return m_target;
}

// The first frame of a kind becomes a step of no duration that sets the starting value; each later
// one lasts as long as its distance from the frame before. With a unit time of 0.1, frames 0, 10
// and 25 give steps of 0, 1.0 and 1.5 seconds. Without a target, nothing is built and the old
// action stays.
EMFiniteTimeAction* ActionNode::rebuildAction()
{
    if (!m_target) {
        return nullptr;
    }
    EMArray* sequences = EMArray::create();
    for (int kind = 0; kind < kKeyframeMax; ++kind) {
        EMArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        EMArray* steps = EMArray::create();
        for (uint32_t i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = frameAt(frames, i);
            EMActionInterval* step = nullptr;
            if (i == 0) {
                step = frame->getAction(0.0f);
            } else {
                ActionFrame* previous = frameAt(frames, i - 1);
                step = frame->getActionFrom(spanTime(previous->getFrameIndex(), frame->getFrameIndex(), m_unitTime),
                                            previous);
            }
            if (step) {
                steps->addObject(step);
            }
        }
        if (EMFiniteTimeAction* sequence = EMSequence::createFromArray(steps)) {
            sequences->addObject(sequence);
        }
    }
    EMFiniteTimeAction* spawn = EMSpawn::createFromArray(sequences);
    // The new action is retained before the old one is released. The play action wraps the old
    // one, so it is dropped too and play has to make another.
    EM_SAFE_RETAIN(spawn);
    EM_SAFE_RELEASE(m_action);
    EM_SAFE_RELEASE_NULL(m_playAction);
    m_action = spawn;
    return m_action;
}

// Wraps the built action in a new sequence on each call; stop and isDone then refer to this latest
// run.
void ActionNode::play()
{
    if (!m_target || !m_action) {
        return;
    }
    EM_SAFE_RELEASE_NULL(m_playAction);
    m_playAction = EMSequence::create(m_action, nullptr);
    EM_SAFE_RETAIN(m_playAction);
    runOnTarget(m_playAction);
}

void ActionNode::runOnTarget(EMAction* action)
{
    if (!m_target || !action) {
        return;
    }
    if (EMActionManager* manager = m_target->getActionManager()) {
        manager->addAction(action, m_target, false);
    }
}

// Takes the action off the target but keeps the pointer, so isDone goes on asking that same action
// until the next play or rebuild.
void ActionNode::stop()
{
    if (!m_target || !m_playAction) {
        return;
    }
    if (EMActionManager* manager = m_target->getActionManager()) {
        manager->removeAction(m_playAction);
    }
}

// With nothing played yet the node counts as done, so a caller waiting for it does not wait
// forever.
bool ActionNode::isDone()
{
    return !m_playAction || m_playAction->isDone();
}

// Looks only at the head of each kind's list. The found flag keeps the initial 0 from passing as a
// minimum: kinds starting at 5 and 8 give 5. With no frames at all the result is 0.
int ActionNode::getFirstFrameIndex() const
{
    bool found = false;
    int first = 0;
    for (int kind = 0; kind < kKeyframeMax; ++kind) {
        EMArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        const int index = frameAt(frames, 0)->getFrameIndex();
        if (!found || index < first) {
            first = index;
            found = true;
        }
    }
    return first;
}

// Mirror of getFirstFrameIndex, using the tail of each list. The flag matters for negative
// indices: if the only last index is -3, the result is -3 and not 0.
int ActionNode::getLastFrameIndex() const
{
    bool found = false;
    int last = 0;
    for (int kind = 0; kind < kKeyframeMax; ++kind) {
        EMArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        const int index = frameAt(frames, frames->count() - 1)->getFrameIndex();
        if (!found || index > last) {
            last = index;
            found = true;
        }
    }
    return last;
}

bool ActionNode::updateToTime(float time)
{
    bool result = false;
    for (int kind = 0; kind < kKeyframeMax; ++kind) {
        EMArray* frames = getFrames(kind);
        for (uint32_t i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = frameAt(frames, i);
            const float at = float(frame->getFrameIndex()) * m_unitTime;
            if (at == time) {
                easeToFrame(1.0f, 1.0f, nullptr, frame);
                result = true;
                break;
            }
            if (at > time) {
                // Before its first frame a kind shows that frame's value in full.
                if (i == 0) {
                    easeToFrame(1.0f, 1.0f, nullptr, frame);
                    result = false;
                } else {
                    ActionFrame* previous = frameAt(frames, i - 1);
                    const float duration = spanTime(previous->getFrameIndex(), frame->getFrameIndex(), m_unitTime);
                    const float start = float(previous->getFrameIndex()) * m_unitTime;
                    // The previous frame is applied in full first, because the next action starts
                    // from the widget's current state. Without this the blend would start from
                    // whatever the last call left there.
                    easeToFrame(duration, 1.0f, nullptr, previous);
                    // Frames of one index (a zero span) are already there.
                    easeToFrame(duration, duration != 0.0f ? (time - start) / duration : 1.0f, previous, frame);
                    result = true;
                }
                break;
            }
        }
    }
    return result;
}

// Drives an action by hand for a single pose: it is started on the target, moved to the fraction
// and then left, without ever going to the action manager. Since starting reads the target's
// present state, the order of calls decides the result.
void ActionNode::easeToFrame(float duration, float fraction, ActionFrame* previousFrame, ActionFrame* frame)
{
    EMActionInterval* action = frame ? frame->getActionFrom(duration, previousFrame) : nullptr;
    if (!action || !m_target) {
        return;
    }
    action->startWithTarget(m_target);
    action->update(fraction);
}

} // namespace extension
NS_EM_END
