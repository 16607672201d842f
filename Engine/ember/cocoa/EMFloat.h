// Boxes a 32-bit float, for containers that carry one.
// Immutable, so it is never copied: copy() answers null.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMFloat : public EMObject
{
public:
    explicit EMFloat(float value) : m_value(value) {}
    void acceptVisitor(EMDataVisitor& visitor) override;

    float getValue() const { return m_value; }

private:
    float m_value;
};

NS_EM_END
