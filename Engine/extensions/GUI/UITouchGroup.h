// The layer that hosts a GUI widget tree in a scene: one root widget, registered with the touch
// dispatcher as a one-by-one handler while running; the widget a touch begins on (topmost first, a
// container after its children) gets that touch's moves and its end. Main thread only.
#pragma once

#include "EMLayer.h"

NS_EM_BEGIN
namespace gui {

class Widget;

class TouchGroup : public EMLayer
{
public:
    TouchGroup() {}
    ~TouchGroup() override;

    static TouchGroup* create();
    bool init() override;

    // Removes every widget child of the root.
    virtual void clear();

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    bool emTouchBegan(EMTouch* touch, EMEvent* event) override;
    void emTouchMoved(EMTouch* touch, EMEvent* event) override;
    void emTouchEnded(EMTouch* touch, EMEvent* event) override;
    void emTouchCancelled(EMTouch* touch, EMEvent* event) override;

    void addWidget(Widget* widget);
    Widget* getRootWidget() { return m_rootWidget; }

protected:
    // Depth first from the last widget child; true when a widget of the subtree claimed the touch.
    bool checkTouchEvent(Widget* root, EMTouch* touch);

    Widget* m_rootWidget = nullptr;
    EMArray* m_selectedWidgets = nullptr;
};

} // namespace gui
NS_EM_END
