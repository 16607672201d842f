/*
 * Creates the component and pairs its class name with a creator function; the rest of its
 * behaviour is inherited.
 */
#include "EMComController.h"

#include "ObjectFactory.h"

NS_EM_BEGIN
namespace extension {

namespace {
EMObject* createEMComController()
{
    return EMComController::create();
}
} // namespace

ObjectTypeInfo g_EMComControllerType("EMComController", &createEMComController);

EMComController::EMComController()
{
    m_name = "EMComController";
}

EMComController* EMComController::create()
{
    EMComController* component = new EMComController();
    if (component->init()) {
        // Hands the creating reference to the autorelease pool, so a caller that keeps the
        // component must retain it.
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

} // namespace extension
NS_EM_END
