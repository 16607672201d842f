#include "EMFloat.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

// Its own visitor operation, so a printer shows the number rather than an address.
void EMFloat::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitFloat(this);
}

NS_EM_END
