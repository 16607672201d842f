/*
 * Owns one frame buffer object and redirects drawing into a texture through it. grab attaches the
 * texture; beforeRender and afterRender then bracket the drawing and rely on that attachment, not
 * on their texture argument. The saved binding and clear colour have one slot, so the brackets of
 * one grabber cannot be nested.
 */
#include "EMGrabber.h"

#include "EMCommon.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

EMGrabber::EMGrabber()
{
    glGenFramebuffers(1, &m_FBO);
}

EMGrabber::~EMGrabber()
{
    if (m_FBO) {
        glDeleteFramebuffers(1, &m_FBO);
    }
}

bool EMGrabber::grab(EMTexture2D* texture)
{
    if (!texture) {
        return false;
    }
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    // Read while the grabber's frame buffer is still bound, as GL reports on the current binding.
    // The caller's binding is put back before the result is judged, so a failure restores it too.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        EMLog("Frame Grabber: could not attach texture to framebuffer");
        return false;
    }
    return true;
}

void EMGrabber::beforeRender(EMTexture2D* texture)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EMGrabber::afterRender(EMTexture2D* texture)
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

NS_EM_END
