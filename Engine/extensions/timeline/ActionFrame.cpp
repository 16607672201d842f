/*
 * Turns key frames into engine actions that bring a widget to the frame's value. Callers with a
 * preceding frame use getActionFrom, which falls back to getAction except for rotation, where the
 * preceding value changes the result. Each concrete kind passes its new action through
 * applyEasing, so the choice of curve lives in one switch.
 */
#include "ActionFrame.h"

#include "EMActionEase.h"
#include "EMActionEaseEx.h"
#include "EMCommon.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMTintTo.h"

NS_EM_BEGIN
namespace extension {

EMActionInterval* ActionFrame::getAction(float duration)
{
    EMLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

EMActionInterval* ActionFrame::getActionFrom(float duration, ActionFrame* previousFrame)
{
    return getAction(duration);
}

// The result may be a new wrapper or the very action passed in, so callers must go on with the
// returned pointer and not with their own.
EMActionInterval* ActionFrame::applyEasing(EMActionInterval* action)
{
    if (!action) {
        return nullptr;
    }
    // Types not listed, such as the default 0, 11 or 31, reach the default branch and give back
    // the plain action, so an unknown number in a file still animates.
    switch (m_easingType) {
    case -1: {
        // A custom curve needs its four control values; with fewer the frame stays linear.
        if (m_parameters.size() < 4) {
            return action;
        }
        EMEaseBezierAction* ease = EMEaseBezierAction::create(action);
        ease->setControlValues(m_parameters[0], m_parameters[1], m_parameters[2], m_parameters[3]);
        return ease;
    }
    case 1: return EMEaseSineIn::create(action);
    case 2: return EMEaseSineOut::create(action);
    case 3: return EMEaseSineInOut::create(action);
    case 4: return EMEaseQuadraticActionIn::create(action);
    case 5: return EMEaseQuadraticActionOut::create(action);
    case 6: return EMEaseQuadraticActionInOut::create(action);
    case 7: return EMEaseCubicActionIn::create(action);
    case 8: return EMEaseCubicActionOut::create(action);
    case 9: return EMEaseCubicActionInOut::create(action);
    case 10: return EMEaseQuarticActionIn::create(action);
    // 11 has no curve of its own between quartic in and quartic in-out: it stays linear.
    case 12: return EMEaseQuarticActionInOut::create(action);
    case 13: return EMEaseQuinticActionIn::create(action);
    case 14: return EMEaseQuinticActionOut::create(action);
    case 15: return EMEaseQuinticActionInOut::create(action);
    case 16: return EMEaseExponentialIn::create(action);
    case 17: return EMEaseExponentialOut::create(action);
    case 18: return EMEaseExponentialInOut::create(action);
    case 19: return EMEaseCircleActionIn::create(action);
    case 20: return EMEaseCircleActionOut::create(action);
    case 21: return EMEaseCircleActionInOut::create(action);
    case 22: return EMEaseElasticIn::create(action, 0.3f);
    case 23: return EMEaseElasticOut::create(action, 0.3f);
    case 24: return EMEaseElasticInOut::create(action, 0.3f);
    case 25: return EMEaseBackIn::create(action);
    case 26: return EMEaseBackOut::create(action);
    case 27: return EMEaseBackInOut::create(action);
    case 28: return EMEaseBounceIn::create(action);
    case 29: return EMEaseBounceOut::create(action);
    case 30: return EMEaseBounceInOut::create(action);
    default: return action;
    }
}

EMActionInterval* ActionMoveFrame::getAction(float duration)
{
    return applyEasing(EMMoveTo::create(duration, m_position));
}

EMActionInterval* ActionScaleFrame::getAction(float duration)
{
    return applyEasing(EMScaleTo::create(duration, m_scaleX, m_scaleY));
}

EMActionInterval* ActionRotationFrame::getAction(float duration)
{
    return applyEasing(EMRotateTo::create(duration, m_rotation));
}

// Turns by the plain difference, so direction and full turns are kept: from 10 to 350 turns by
// 340, and from 0 to 720 makes two full turns. Without a previous rotation frame there is nothing
// to subtract, and the frame rotates to its absolute value.
EMActionInterval* ActionRotationFrame::getActionFrom(float duration, ActionFrame* previousFrame)
{
    ActionRotationFrame* previous = dynamic_cast<ActionRotationFrame*>(previousFrame);
    if (!previous) {
        return getAction(duration);
    }
    return applyEasing(EMRotateBy::create(duration, m_rotation - previous->getRotation()));
}

EMActionInterval* ActionTintFrame::getAction(float duration)
{
    return applyEasing(EMTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

// The upper bound is exclusive because the largest int, 2147483647, becomes 2147483648 as a float,
// which no longer fits an int. Such a value is taken as 0 instead of being cast.
EMActionInterval* ActionFadeFrame::getAction(float duration)
{
    // The opacity comes from an int, so it lies in the int range but for rounding at its ends.
    int opacity = (m_opacity >= -2147483648.0f && m_opacity < 2147483648.0f) ? int(m_opacity) : 0;
    // Keeps the low 8 bits and does not clamp: 300 becomes 44, 256 becomes 0 and -1 becomes 255.
    return applyEasing(EMFadeTo::create(duration, static_cast<unsigned char>(opacity & 0xFF)));
}

} // namespace extension
NS_EM_END
