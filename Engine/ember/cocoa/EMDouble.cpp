#include "EMDouble.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

// Its own visitor operation, so a printer shows the number rather than an address.
void EMDouble::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitDouble(this);
}

NS_EM_END
