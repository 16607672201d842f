/*
 * Keeps the controller factories in a map by window name and drives every screen through them.
 * Opening goes through GetController, which makes a missing controller, while closing, updating
 * and cleaning up ask HasController first and so touch only screens that already exist. Registered
 * factories stay until DestroyAllControllers(true), which the destructor also runs.
 */
#include "GameControllerManager.h"

#include "BWLog.h"
#include "EMTextureCache.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;
using ember::brightwork::BWUIControllerFactory;

GameControllerManager::~GameControllerManager() { DestroyAllControllers(true); }

BWUIControllerFactory* GameControllerManager::Find(const char* name)
{
    // A null name must stop here, because building the map's std::string key from a null pointer
    // is undefined.
    if (!name) {
        return nullptr;
    }
    auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second;
}

bool GameControllerManager::RegisterControllerFactory(BWUIControllerFactory* factory)
{
    if (!factory) {
        return false;
    }
    const std::string name = factory->GetControllerId();
    auto it = m_factories.find(name);
    if (it == m_factories.end()) {
        m_factories.emplace(name, factory);
        return true;
    }
    BW_LOG_ERROR("Controller Factory Can't Be Register Twice. Controller ID : %s.", name.c_str());
    // Registering the same factory twice logs one error; a different factory claiming a taken name
    // logs this second one as well. In both cases the first registration stays in force.
    if (it->second != factory) {
        BW_LOG_ERROR("Controller ID Distribute Error! Controller ID : %s.", name.c_str());
    }
    return false;
}

BWUIController* GameControllerManager::GetController(const char* name)
{
    BWUIControllerFactory* f = Find(name);
    return f ? f->GetController() : nullptr;
}

bool GameControllerManager::HasController(const char* name)
{
    BWUIControllerFactory* f = Find(name);
    return f && f->HasController();
}

BWUIController* GameControllerManager::GetOpenedController(const char* name)
{
    if (!name || !HasInstance()) {
        return nullptr;
    }
    GameControllerManager* manager = GetInstance();
    // HasController is asked first because GetController would create the screen just to find it
    // closed.
    BWUIController* c = manager->HasController(name) ? manager->GetController(name) : nullptr;
    return c && c->IsOpened() ? c : nullptr;
}

bool GameControllerManager::OpenController(const char* name, BWBundle* bundle)
{
    BWUIController* c = GetController(name);
    if (!c) {
        return false;
    }
    c->SetBundle(bundle);
    return c->OpenDefault();
}

bool GameControllerManager::OpenControllerWithEffect(const char* name, int effect, BWBundle* bundle)
{
    BWUIController* c = GetController(name);
    if (!c) {
        return false;
    }
    c->SetBundle(bundle);
    return c->Open(effect);
}

bool GameControllerManager::CloseController(const char* name)
{
    // HasController guards the rest of the expression: it keeps a close from creating a screen,
    // and it proves that Find returns a factory that can be dereferenced.
    return HasController(name) && Find(name)->GetController()->CloseDefault();
}

bool GameControllerManager::CloseControllerWithEffect(const char* name, int effect)
{
    return HasController(name) && Find(name)->GetController()->Close(effect);
}

void GameControllerManager::Update(float dt)
{
    // The map is being walked here, so a controller's Update must not lead to
    // DestroyAllControllers(true), which clears it.
    for (auto& kv : m_factories) {
        if (kv.second->HasController()) {
            kv.second->GetController()->Update(dt);
        }
    }
}

void GameControllerManager::RemoveUnusedController()
{
    if (m_factories.empty()) {
        return;
    }
    bool removed = false;
    for (auto& kv : m_factories) {
        BWUIControllerFactory* f = kv.second;
        if (!f->HasController()) {
            continue;
        }
        BWUIController* c = f->GetController();
        if (!c->IsActive() && !c->IsResident()) {
            BW_LOG_DEBUG("Removing Controller %s.", kv.first.c_str());
            f->DestroyController();
            removed = true;
        }
    }
    // The texture cache is swept once, after the loop, and only when a controller went away; a
    // frame that removes nothing skips that work.
    if (removed) {
        ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
}

void GameControllerManager::DestroyAllControllers(bool deleteFactories)
{
    // After a full teardown the map is empty, so a second call, such as the destructor's, returns
    // here without reaching for the texture cache.
    if (m_factories.empty()) {
        return;
    }
    for (auto& kv : m_factories) {
        // The controller goes before the factory that made it, since the factory is what destroys
        // it. With deleteFactories false the factories stay registered and can make their
        // controllers again.
        kv.second->DestroyController();
        if (deleteFactories) {
            delete kv.second;
            kv.second = nullptr;
        }
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    if (deleteFactories) {
        m_factories.clear();
    }
}
