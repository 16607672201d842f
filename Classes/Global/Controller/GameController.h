// The base of every game screen: the framework's controller with notification helpers and a fixed
// order of screen hooks (find widgets, bind their events, first fill; open and close hooks with an
// optional listener). Main thread only.
#pragma once

#include "BWUIController.h"

class GameController;

// Told when a screen has opened or closed; not owned by the controller.
class GameControllerListener
{
public:
    virtual ~GameControllerListener() {}
    virtual void OnControllerOpened(GameController* controller) = 0;
    virtual void OnControllerClosed(GameController* controller) = 0;
};

class GameController : public ember::brightwork::BWUIController
{
public:
    GameController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~GameController() override;

    void _OnOpenBegin() override { OnOpenBegin(); }
    void _OnCloseBegin() override { OnCloseBegin(); }
    void _OnLayoutLoaded() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override {}

    virtual void AddObserver(const char* name);
    virtual void RemoveObserver(const char* name);
    virtual void RemoveAllObservers();
    // Hands over one reference of data.
    virtual void PostNotification(const char* name, ember::EMObject* data);
    virtual void _BindWidgetEvents() {}
    virtual void _FindWidgets() {}
    virtual void OnOpenBegin() {}
    virtual void OnCloseBegin() {}
    virtual void OnOpened() {}
    virtual void OnClosed() {}
    virtual void _OnInit() {}

    void SetListener(GameControllerListener* listener) { m_listener = listener; }
    GameControllerListener* GetListener() { return m_listener; }

private:
    GameControllerListener* m_listener = nullptr;
};
