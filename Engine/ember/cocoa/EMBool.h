// Boxes a truth value; the engine configuration keeps its switches in it.
// Immutable, so it is never copied: copy() answers null.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMBool : public EMObject
{
public:
    explicit EMBool(bool value) : m_value(value) {}
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMBool* create(bool value);
    bool getValue() const { return m_value; }

private:
    bool m_value;
};

NS_EM_END
