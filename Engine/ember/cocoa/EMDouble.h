// Boxes a 64-bit float; the configuration accepts it where it reads a number.
// Immutable, so it is never copied: copy() answers null.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMDouble : public EMObject
{
public:
    explicit EMDouble(double value) : m_value(value) {}
    void acceptVisitor(EMDataVisitor& visitor) override;

    double getValue() const { return m_value; }

private:
    double m_value;
};

NS_EM_END
