/*
 * Each factory returns a new parameter that is already autoreleased, so a caller that wants it to
 * outlive the current pool must retain it or hand it to an owner.
 */
#include "UILayoutParameter.h"

NS_EM_BEGIN
namespace gui {

namespace {
template <class T>
T* createParameter()
{
    T* parameter = new T();
    parameter->autorelease();
    return parameter;
}
} // namespace

LayoutParameter* LayoutParameter::create()
{
    return createParameter<LayoutParameter>();
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    return createParameter<LinearLayoutParameter>();
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    return createParameter<RelativeLayoutParameter>();
}

} // namespace gui
NS_EM_END
