// The stencil of a clip drawn into the headless surface's framebuffer, which has none (see
// EMHeadlessGLSurface): from the outermost clip's start to its end the surface's stencil
// framebuffer is bound, the same colour buffer with a depth-stencil buffer beside it, so the
// pixels stay where they are. Elsewhere (a window, a render texture) the bound framebuffer's own
// stencil serves. Main thread only.
#pragma once

#include "EMGL.h"

NS_EM_BEGIN

class EMStencilTarget
{
public:
    // The stencil bits a clip drawn now has.
    static GLint stencilBits();
    // Before a clip's first stencil use and after its drawing; nested clips share one switch.
    static void begin();
    static void end();
};

NS_EM_END
