// The one GL view of the process. On Linux it draws into the current platform surface (the headless
// pbuffer when there is no window); `end` stops the frame driver. Main thread only.
#pragma once

#include "EMEGLViewProtocol.h"

NS_EM_BEGIN

class EMEGLView : public EMEGLViewProtocol
{
public:
    // Built on the first call with the platform surface's size in pixels.
    static EMEGLView* sharedOpenGLView();

    ~EMEGLView() override;

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    bool setContentScaleFactor(float contentScaleFactor);
    // True while the touch that closed the keyboard is handed on: the UI lets it act only on a
    // field's own send or confirm button.
    static bool isTouchClosingKeyboard();
    static void setTouchClosingKeyboard(bool on);

private:
    EMEGLView();
};

NS_EM_END
