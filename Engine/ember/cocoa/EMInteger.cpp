/*
 * Makes integer boxes that the current autorelease pool will release, and steers visitors to
 * visitInteger.
 */
#include "EMInteger.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

EMInteger* EMInteger::create(int32_t value)
{
    EMInteger* boxed = new EMInteger(value);
    boxed->autorelease();
    return boxed;
}

void EMInteger::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitInteger(this);
}

NS_EM_END
