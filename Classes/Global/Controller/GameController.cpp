/*
 * Turns the framework's screen callbacks into hooks that subclasses override, and passes
 * notification calls to the notification centre under this controller's own observer.
 */
#include "GameController.h"

#include "BWNotificationCenter.h"

using ember::brightwork::BWNotificationCenter;

GameController::GameController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
    : BWUIController(layoutFile, windowId, bundle)
{
}

GameController::~GameController()
{
    // A reset may have deleted the centre already; asking must not build a new one.
    if (BWNotificationCenter::HasInstance()) {
        BWNotificationCenter::GetInstance()->RemoveObserverFromAll(GetObserver());
    }
}

void GameController::_OnLayoutLoaded()
{
    // Binding events needs the widgets already found, and _OnInit comes last so that the first
    // fill can use both.
    _FindWidgets();
    _BindWidgetEvents();
    _OnInit();
}

void GameController::_OnOpened()
{
    // The hook runs before the listener is told, so the listener meets a screen whose own opening
    // work is done. m_listener is read after the hook, so a listener set inside it is told too.
    OnOpened();
    if (m_listener) {
        m_listener->OnControllerOpened(this);
    }
}

void GameController::_OnClosed()
{
    OnClosed();
    if (m_listener) {
        m_listener->OnControllerClosed(this);
    }
}

void GameController::AddObserver(const char* name)
{
    BWNotificationCenter::GetInstance()->AddObserver(GetObserver(), name);
}

void GameController::RemoveObserver(const char* name)
{
    BWNotificationCenter::GetInstance()->RemoveObserver(GetObserver(), name);
}

void GameController::RemoveAllObservers()
{
    BWNotificationCenter::GetInstance()->RemoveObserverFromAll(GetObserver());
}

void GameController::PostNotification(const char* name, ember::EMObject* data)
{
    BWNotificationCenter::GetInstance()->PostNotification(name, data);
}
