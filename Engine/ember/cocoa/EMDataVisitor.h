// Double dispatch over the engine's value and container classes: each object calls the operation
// that matches its own class from acceptVisitor.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;
class EMBool;
class EMInteger;
class EMFloat;
class EMDouble;
class EMString;
class EMArray;
class EMDictionary;
class EMSet;

class EMDataVisitor
{
public:
    virtual ~EMDataVisitor() {}
    // Any object without a more specific operation.
    virtual void visitObject(const EMObject* p) = 0;
    virtual void visitBool(const EMBool* p) = 0;
    virtual void visitInteger(const EMInteger* p) = 0;
    virtual void visitFloat(const EMFloat* p) = 0;
    virtual void visitDouble(const EMDouble* p) = 0;
    virtual void visitString(const EMString* p) = 0;
    virtual void visitArray(const EMArray* p) = 0;
    virtual void visitDictionary(const EMDictionary* p) = 0;
    virtual void visitSet(const EMSet* p) = 0;
};

NS_EM_END
