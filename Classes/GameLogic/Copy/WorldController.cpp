/*
 * Wires the return button to OnReturn when events are bound; a layout without that button gets no
 * handler.
 */
#include "WorldController.h"

#include "CommonWidgetLookup.h"

void WorldController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (auto* button = FindWidgetAs<ember::brightwork::BWUIWidget>("WorldWnd/WorldFrame/BtnReturn")) {
        m_wedge.AddEventHandler(button, ember::brightwork::BWUIEventType::Click, &WorldController::OnReturn);
    }
}
