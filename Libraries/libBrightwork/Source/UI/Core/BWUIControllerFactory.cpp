/*
 * Makes a window's controller on first request and holds one reference to it until the factory
 * drops it or dies.
 */
#include "BWUIControllerFactory.h"

namespace ember {
namespace brightwork {

BWUIControllerFactory::BWUIControllerFactory(const char* layoutFile, const char* windowId)
{
    if (windowId && *windowId) {
        m_windowId = windowId;
    }
    if (layoutFile && *layoutFile) {
        m_layoutFile = layoutFile;
    }
}

BWUIControllerFactory::~BWUIControllerFactory() { DestroyController(); }

BWUIController* BWUIControllerFactory::GetController()
{
    if (!m_controller) {
        CreateController();
    }
    return m_controller;
}

void BWUIControllerFactory::DestroyController()
{
    if (m_controller) {
        BWUIController* c = m_controller;
        // Cleared first, so that a call back into the factory during Destroy finds no controller
        // to destroy twice.
        m_controller = nullptr;
        c->Destroy();
        c->release();
    }
}

void BWUIControllerFactory::Adopt(BWUIController* controller)
{
    // The first controller stays until destroyed.
    if (!controller || m_controller) {
        return;
    }
    controller->retain();
    m_controller = controller;
}

} // namespace brightwork
} // namespace ember
