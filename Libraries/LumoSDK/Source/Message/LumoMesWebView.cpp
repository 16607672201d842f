/*
 * Builds the web view for a message's page; when initWithFrame fails, create releases the object
 * and returns null.
 */
#include "LumoMesWebView.h"

USING_NS_EM;

LumoMesWebView* LumoMesWebView::create(const EMBounds& frame)
{
    auto* v = new LumoMesWebView();
    if (!v->initWithFrame(frame)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

EMBounds LumoMesWebView::findFirstResponderRect()
{
    return EMBounds(1, 1, 100, 0.8f * frame().size.height);
}
