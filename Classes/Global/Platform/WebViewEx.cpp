/*
 * Creates the pages' web view, autoreleased, with its opaque white look set before init runs.
 */
#include "WebViewEx.h"

WebViewEx* WebViewEx::create()
{
    WebViewEx* view = new WebViewEx();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

WebViewEx::WebViewEx()
{
    m_opaqueOnInit = true;
    m_pageBackground = { 1.0f, 1.0f, 1.0f, 1.0f };
}
