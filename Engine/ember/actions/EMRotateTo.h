// Rotation over time, towards an angle by the shorter way round or by a given angle. Main thread
// only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMRotateTo : public EMActionInterval
{
public:
    static EMRotateTo* create(float duration, float angle);

    // Takes a destination for each axis, whereas create gives both the same one.
    virtual bool initWithAngles(float duration, float angleX, float angleY);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    // The returned bits name the parts of the place that were changed, here the rotation.
    unsigned settle(EMNodePlace& place, bool started) const override;

private:
    // The destinations are settings and go into copies; the start and diff angles belong to one
    // run and are rewritten by each start.
    float m_dstAngleX = 0.0f;
    float m_startAngleX = 0.0f;
    float m_diffAngleX = 0.0f;
    float m_dstAngleY = 0.0f;
    float m_startAngleY = 0.0f;
    float m_diffAngleY = 0.0f;
};

// Turns by a fixed angle with no search for the shorter way, so the sign gives the direction.
class EMRotateBy : public EMActionInterval
{
public:
    static EMRotateBy* create(float duration, float angle);
    static EMRotateBy* create(float duration, float angleX, float angleY);

    bool initWithDuration(float duration, float angleX, float angleY);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    float m_angleX = 0.0f;
    float m_startAngleX = 0.0f;
    float m_angleY = 0.0f;
    float m_startAngleY = 0.0f;
};

NS_EM_END
