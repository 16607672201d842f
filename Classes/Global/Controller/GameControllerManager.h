// The registry through which the game opens and closes its screens by window name: one controller
// factory per window (owned here), controllers made on first request, a per-frame update of every
// existing controller, and after each frame the destruction of controllers that are neither active
// nor resident. Main thread only.
#pragma once

#include <map>
#include <string>

#include "BWSingletonClass.h"
#include "BWUIControllerFactory.h"

class GameControllerManager : public ember::brightwork::BWSingletonClass<GameControllerManager>
{
public:
    ~GameControllerManager() override;

    // Takes the factory over when its window name is new; a refused one stays the caller's.
    bool RegisterControllerFactory(ember::brightwork::BWUIControllerFactory* factory);
    ember::brightwork::BWUIController* GetController(const char* name);
    bool HasController(const char* name);
    // The controller of that window when it exists and is open; asking never creates one, and a
    // run without the manager has none.
    static ember::brightwork::BWUIController* GetOpenedController(const char* name);
    template <class C>
    static C* GetOpened(const char* name)
    {
        return dynamic_cast<C*>(GetOpenedController(name));
    }
    static bool IsOpened(const char* name) { return GetOpenedController(name) != nullptr; }
    // The bundle replaces the controller's, also when the open is then refused.
    bool OpenController(const char* name, ember::brightwork::BWBundle* bundle);
    bool OpenControllerWithEffect(const char* name, int effect, ember::brightwork::BWBundle* bundle);
    bool CloseController(const char* name);
    bool CloseControllerWithEffect(const char* name, int effect);
    void Update(float dt);
    void RemoveUnusedController();
    void DestroyAllControllers(bool deleteFactories);

    size_t GetFactoryCount() const { return m_factories.size(); }
    // Calls visit(window name, controller) for every controller made so far, in name order; nothing
    // is made by it.
    template <class Visit>
    void VisitControllers(Visit visit)
    {
        for (auto& kv : m_factories) {
            if (kv.second->HasController()) {
                visit(kv.first, kv.second->GetController());
            }
        }
    }

private:
    friend class ember::brightwork::BWSingletonClass<GameControllerManager>;
    GameControllerManager() {}

    ember::brightwork::BWUIControllerFactory* Find(const char* name);

    // Byte order of the window names.
    std::map<std::string, ember::brightwork::BWUIControllerFactory*> m_factories;
};
