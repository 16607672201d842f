// Creates and owns the one controller of a window ID; the game registers one factory per screen
// with its controller manager. Main thread only.
#pragma once

#include <string>

#include "BWUIController.h"

namespace ember {
namespace brightwork {

class BWUIControllerFactory
{
public:
    BWUIControllerFactory(const char* layoutFile, const char* windowId);
    // Destroys the controller it still holds.
    virtual ~BWUIControllerFactory();

    // Makes the controller when there is none, stores it and keeps one reference.
    virtual void CreateController() = 0;

    const char* GetControllerId() const { return m_windowId.c_str(); }
    const char* GetLayoutFile() const { return m_layoutFile.c_str(); }
    BWUIController* GetController();
    bool HasController() const { return m_controller != nullptr; }
    void DestroyController();

protected:
    // Stores a new autoreleased controller with the factory's reference.
    void Adopt(BWUIController* controller);

    std::string m_windowId;
    std::string m_layoutFile;
    BWUIController* m_controller = nullptr;
};

// The factory of the controller class C, made with (layout file, window ID, no bundle).
template <class C>
class BWUIControllerFactoryOf : public BWUIControllerFactory
{
public:
    using BWUIControllerFactory::BWUIControllerFactory;
    void CreateController() override
    {
        if (!m_controller) {
            C* c = new C(m_layoutFile.c_str(), m_windowId.c_str(), nullptr);
            c->autorelease();
            Adopt(c);
        }
    }
};

} // namespace brightwork
} // namespace ember
