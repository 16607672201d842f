// The typed widget lookup of the common screens: a widget by slash path from its window name on any
// open screen, kept only when it is of the asked kind. Main thread only.
#pragma once

#include <string>

#include "BWUIRichLabel.h"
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

// A widget drawn grey (a locked or unowned thing) or in its own colours; none is skipped.
inline void SetWidgetGray(ember::brightwork::BWUIWidget* widget, bool gray)
{
    if (!widget) {
        return;
    }
    if (gray) {
        widget->ApplyGrayShader();
    } else {
        widget->ApplyNormalShader();
    }
}

// The single picture of a widget; an empty name leaves it without one.
inline void SetWidgetImage(ember::brightwork::BWUIWidget* widget, const std::string& file)
{
    if (!widget) {
        return;
    }
    if (file.empty()) {
        widget->ReleaseSingleSprite();
    } else {
        widget->SetSingleSpriteImage(file.c_str());
    }
}

// A rich label's text; a missing label is passed over.
inline void SetLabelText(ember::brightwork::BWUIRichLabel* label, const std::string& text)
{
    if (label) {
        label->SetText(text.c_str());
    }
}
