// Renders a node's subtree into a grid's texture: a frame buffer with the texture attached, bound
// around the subtree's drawing. Main thread only, with the GL context current.
#pragma once

#include "EMGL.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMTexture2D;

class EMGrabber : public EMObject
{
public:
    EMGrabber();
    ~EMGrabber() override;

    // Attaches the texture to the grabber's frame buffer; false when GL reports it incomplete.
    bool grab(EMTexture2D* texture);
    // Remembers the bound frame buffer and the clear colour, binds the grabber's frame buffer and
    // clears it to transparent black.
    void beforeRender(EMTexture2D* texture);
    // Binds the remembered frame buffer and restores the remembered clear colour.
    void afterRender(EMTexture2D* texture);

    GLuint getFBO() const { return m_FBO; }

private:
    GLuint m_FBO = 0;
    GLint m_oldFBO = 0;
    GLfloat m_oldClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

NS_EM_END
