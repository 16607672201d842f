/*
 * Counts nested clips and swaps framebuffers only at the outermost begin and end. The swap happens
 * just when the headless surface's plain framebuffer is bound; s_switched carries that decision
 * from begin to end.
 */
#include "EMStencilTarget.h"

#include "EMHeadlessGLSurface.h"

NS_EM_BEGIN

namespace {

// Clips open, and whether the outermost one switched to the stencil framebuffer.
int s_depth = 0;
bool s_switched = false;

GLuint Bound()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return GLuint(bound);
}

// The headless surface when its framebuffer without stencil is the bound one.
EMHeadlessGLSurface* SurfaceBound()
{
    EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface();
    if (!surface || !surface->isReady() || surface->getFramebuffer() == 0 || Bound() != surface->getFramebuffer()) {
        return nullptr;
    }
    return surface;
}

} // namespace

GLint EMStencilTarget::stencilBits()
{
    // Answers for the framebuffer that begin would switch to, as the one bound now has no stencil
    // to query.
    if (SurfaceBound()) {
        return 8;
    }
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

void EMStencilTarget::begin()
{
    if (s_depth++ > 0) {
        return;
    }
    if (EMHeadlessGLSurface* surface = SurfaceBound()) {
        glBindFramebuffer(GL_FRAMEBUFFER, surface->getStencilFramebuffer());
        s_switched = true;
    }
}

void EMStencilTarget::end()
{
    // An end without a begin leaves the counter at 0, since the decrement is then skipped.
    if (s_depth == 0 || --s_depth > 0 || !s_switched) {
        return;
    }
    s_switched = false;
    EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface();
    // Switches back only if the stencil framebuffer is still bound.
    if (surface && surface->isReady() && Bound() == surface->getStencilFramebuffer()) {
        glBindFramebuffer(GL_FRAMEBUFFER, surface->getFramebuffer());
    }
}

NS_EM_END
