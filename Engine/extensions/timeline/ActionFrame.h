// One key frame of a GUI layout animation track and the five kinds a layout file writes (move,
// scale, rotation, tint, fade): each builds the engine action that brings a widget to its value,
// wrapped in the frame's easing. One header for the family: each kind only adds a value and its
// action. Main thread only.
#pragma once

#include <vector>

#include "EMObject.h"
#include "EMRGBAProtocol.h"
#include "EMGeometry.h"

NS_EM_BEGIN

class EMActionInterval;

namespace extension {

// The index of a track's frame list.
enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax
};

class ActionFrame : public EMObject
{
public:
    ActionFrame() {}
    ~ActionFrame() override {}

    // The base kind has no action: logs and gives null.
    virtual EMActionInterval* getAction(float duration);
    // The base ignores the previous frame.
    virtual EMActionInterval* getActionFrom(float duration, ActionFrame* previousFrame);
    virtual void setEasingParameters(const std::vector<float>& parameters) { m_parameters = parameters; }
    // The action wrapped by the easing type (null stays null); autoreleased.
    virtual EMActionInterval* applyEasing(EMActionInterval* action);

    int getFrameType() const { return m_frameType; }
    void setFrameType(int type) { m_frameType = type; }
    int getFrameIndex() const { return m_frameIndex; }
    void setFrameIndex(int index) { m_frameIndex = index; }
    int getEasingType() const { return m_easingType; }
    void setEasingType(int type) { m_easingType = type; }
    const std::vector<float>& getEasingParameters() const { return m_parameters; }

protected:
    int m_frameType = kKeyframeMove;
    int m_frameIndex = 0;
    int m_easingType = 0;
    std::vector<float> m_parameters;
};

class ActionMoveFrame : public ActionFrame
{
public:
    ActionMoveFrame() { m_frameType = kKeyframeMove; }
    EMActionInterval* getAction(float duration) override;

    void setPosition(const EMCoord& position) { m_position = position; }
    const EMCoord& getPosition() const { return m_position; }

private:
    EMCoord m_position;
};

class ActionScaleFrame : public ActionFrame
{
public:
    ActionScaleFrame() { m_frameType = kKeyframeScale; }
    EMActionInterval* getAction(float duration) override;

    void setScaleX(float scale) { m_scaleX = scale; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scale) { m_scaleY = scale; }
    float getScaleY() const { return m_scaleY; }

private:
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame
{
public:
    ActionRotationFrame() { m_frameType = kKeyframeRotate; }
    // Rotate to the rotation.
    EMActionInterval* getAction(float duration) override;
    // With a previous frame: rotate by the difference to its rotation.
    EMActionInterval* getActionFrom(float duration, ActionFrame* previousFrame) override;

    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }

private:
    float m_rotation = 0.0f;
};

class ActionTintFrame : public ActionFrame
{
public:
    ActionTintFrame() { m_frameType = kKeyframeTint; }
    EMActionInterval* getAction(float duration) override;

    void setColor(const emRgb8& color) { m_color = color; }
    const emRgb8& getColor() const { return m_color; }

private:
    emRgb8 m_color = emWHITE;
};

class ActionFadeFrame : public ActionFrame
{
public:
    ActionFadeFrame() { m_frameType = kKeyframeFade; }
    // Fade to the opacity cut to an integer (its low 8 bits).
    EMActionInterval* getAction(float duration) override;

    void setOpacity(int opacity) { m_opacity = float(opacity); }
    float getOpacity() const { return m_opacity; }

private:
    float m_opacity = 255.0f;
};

} // namespace extension
NS_EM_END
