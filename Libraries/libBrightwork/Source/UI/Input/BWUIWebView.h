// A web page inside a window layout (notices and rule pages). The engine draws nothing for it: its
// bridge places the platform web view over the GL view at the widget's screen rectangle, with a
// spinner while a page loads. The rectangle follows size updates of the widget, not its moves.
// Main thread only.
#pragma once

#include "BWUIWidget.h"

namespace ember {
class UIWebViewBridge;
namespace brightwork {

class BWUIWebView : public BWUIWidget
{
public:
    BWUIWebView() {}
    ~BWUIWebView() override;

    static BWUIWebView* create();
    bool init() override;

    // Ignored without a bridge and for a null or empty address.
    virtual void SetURL(const char* url);

    void SetEnabled(bool enabled, bool updateLook, bool recursive) override;
    void SetVisible(bool on) override;
    void UpdateSize() override;
    BWUIWidget* CreateInstance() override { return BWUIWebView::create(); }

    UIWebViewBridge* GetBridge() const { return m_bridge; }
    const EMBounds& GetNativeRect() const { return m_nativeRect; }

private:
    void CreateBridge();
    void ReleaseBridge();
    EMBounds ComputeNativeRect();

    UIWebViewBridge* m_bridge = nullptr;
    EMBounds m_nativeRect;
};

} // namespace brightwork
} // namespace ember
