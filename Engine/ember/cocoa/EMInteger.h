// Boxes a signed 32-bit integer; the engine configuration keeps its integer settings in it.
// Immutable, so it is never copied: copy() answers null.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMInteger : public EMObject
{
public:
    explicit EMInteger(int32_t value) : m_value(value) {}
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMInteger* create(int32_t value);
    int32_t getValue() const { return m_value; }

private:
    int32_t m_value;
};

NS_EM_END
