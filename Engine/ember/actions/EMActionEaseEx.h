// The extension eases: polynomial, circular and cubic-Bezier timing curves for the animations
// of exported GUI layouts. Unlike the stock eases, each reverses into its own class (In stays In).
// Main thread only.
#pragma once

#include "EMActionEase.h"

NS_EM_BEGIN
namespace extension {

// Re-times the inner action through emEaseBezier with four control values held by this object.
// They are separate from the inner action and are not part of create, so a new ease needs
// setControlValues before it runs.
class EMEaseBezierAction : public EMActionEase
{
public:
    // Control values all 0 until setControlValues.
    static EMEaseBezierAction* create(EMActionInterval* action);

    // The new ease starts from the field defaults, so call setControlValues again on it.
    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    // Around the inner reverse, with the control values in reverse order.
    EMActionInterval* reverse() override;
    // May be called before or during a run, as update reads the stored values each time. They are
    // stored as given, with no clamping and no ordering.
    virtual void setControlValues(float p0, float p1, float p2, float p3);

    // On an ease made by reverse, this gives the p3 of the ease it came from.
    float getP0() const { return m_p0; }
    float getP1() const { return m_p1; }
    float getP2() const { return m_p2; }
    float getP3() const { return m_p3; }

private:
    // The initialisers are what give a new ease defined values: create and copyWithZone build it
    // with its default constructor and set none of the four.
    float m_p0 = 0.0f;
    float m_p1 = 0.0f;
    float m_p2 = 0.0f;
    float m_p3 = 0.0f;
};

// Runs the inner action through emEaseQuadraticIn. It has no state beyond the inner action, so
// copying or reversing that action is all its copy and reverse need.
class EMEaseQuadraticActionIn : public EMActionEase
{
public:
    // Null for a null action; otherwise autoreleased, so retain it to keep it.
    static EMEaseQuadraticActionIn* create(EMActionInterval* action);

    // The caller owns the result and must release or autorelease it.
    EMObject* copyWithZone(EMCopyContext* context) override;
    // From step, t is within [0, 1]. Inside another ease it is whatever that ease's curve gives,
    // which for elastic and back curves can fall outside that range.
    void update(float t) override;
    // Typed as EMActionInterval, so the result can be passed straight to another ease's create.
    EMActionInterval* reverse() override;
};

// Uses emEaseQuadraticOut, and its reverse does too; it does not switch to the In class as a stock
// ease would.
class EMEaseQuadraticActionOut : public EMActionEase
{
public:
    static EMEaseQuadraticActionOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuadraticInOut over the whole duration of the inner action.
class EMEaseQuadraticActionInOut : public EMActionEase
{
public:
    static EMEaseQuadraticActionInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuarticIn; the inner action's duration is unchanged, only its progress within it.
class EMEaseQuarticActionIn : public EMActionEase
{
public:
    static EMEaseQuarticActionIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuarticInOut to the time of the inner action.
class EMEaseQuarticActionInOut : public EMActionEase
{
public:
    static EMEaseQuarticActionInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuinticIn to the time of the inner action.
class EMEaseQuinticActionIn : public EMActionEase
{
public:
    static EMEaseQuinticActionIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuinticOut, also when reversed.
class EMEaseQuinticActionOut : public EMActionEase
{
public:
    static EMEaseQuinticActionOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseQuinticInOut to the time of the inner action.
class EMEaseQuinticActionInOut : public EMActionEase
{
public:
    static EMEaseQuinticActionInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseCircleIn to the time of the inner action.
class EMEaseCircleActionIn : public EMActionEase
{
public:
    static EMEaseCircleActionIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseCircleOut, also when reversed.
class EMEaseCircleActionOut : public EMActionEase
{
public:
    static EMEaseCircleActionOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseCircleActionInOut : public EMActionEase
{
public:
    static EMEaseCircleActionInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseCubicIn to the time of the inner action.
class EMEaseCubicActionIn : public EMActionEase
{
public:
    static EMEaseCubicActionIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// Applies emEaseCubicOut, also when reversed.
class EMEaseCubicActionOut : public EMActionEase
{
public:
    static EMEaseCubicActionOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseCubicActionInOut : public EMActionEase
{
public:
    static EMEaseCubicActionInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

} // namespace extension
NS_EM_END
