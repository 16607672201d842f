/*
 * Creates autoreleased boxed booleans and routes a data visitor to its boolean operation.
 */
#include "EMBool.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

EMBool* EMBool::create(bool value)
{
    EMBool* boxed = new EMBool(value);
    boxed->autorelease();
    return boxed;
}

void EMBool::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitBool(this);
}

NS_EM_END
