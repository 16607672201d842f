// The Linux layer's picture of the last drawn frame: the shared GL view's framebuffer read back and
// written as an RGBA PNG (a bounded headless run ends with one), and the desktop's screen saver
// kept off while the game runs (the platform's idle timer). Main thread only, with the view's GL
// context current.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// False, logged, without a view or when the file cannot be written. QUICK: the quickest encoding,
// larger, for a picture a check reads once and nobody keeps.
bool emSaveFrameBufferPNG(const char* path, bool quick = false);
// The drawn frame's size: the GL view's, or on a surface the view does not own (the tests') the
// viewport's far corner. False when there is none.
bool emFrameSize(int& width, int& height);
void emDisableIdleTimer();

NS_EM_END
