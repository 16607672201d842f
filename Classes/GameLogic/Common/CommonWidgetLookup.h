// The typed widget lookup of the common screens: a widget by slash path from its window name on any
// open screen, kept only when it is of the asked kind. Main thread only.
#pragma once

#include "BWUISystem.h"
#include "BWUIWidget.h"

template <class T>
T* FindWidgetAs(const char* path)
{
    if (!ember::brightwork::BWUISystem::HasInstance()) {
        return nullptr;
    }
    return dynamic_cast<T*>(ember::brightwork::BWUISystem::GetInstance()->FindWidget(path));
}

// The same by name below a widget (a grid cell's parts).
template <class T>
T* FindChildAs(ember::brightwork::BWUIWidget* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->FindWidgetByName(name)) : nullptr;
}
