#include "EMEGLViewProtocol.h"

#include "EMGL.h"

#include <cstring>

NS_EM_BEGIN

void EMEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize = EMExtent(width, height);
    m_obDesignResolutionSize = EMExtent(width, height);
}

EMExtent EMEGLViewProtocol::getVisibleSize() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return EMExtent(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

EMCoord EMEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return EMCoord((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return EMCoord(0, 0);
}

void EMEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    glViewport(GLint(x * m_fScaleX + m_obViewPortRect.origin.x), GLint(y * m_fScaleY + m_obViewPortRect.origin.y),
               GLsizei(w * m_fScaleX), GLsizei(h * m_fScaleY));
}

void EMEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(GLint(x * m_fScaleX + m_obViewPortRect.origin.x), GLint(y * m_fScaleY + m_obViewPortRect.origin.y),
              GLsizei(w * m_fScaleX), GLsizei(h * m_fScaleY));
}

bool EMEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

EMBounds EMEGLViewProtocol::getScissorRect()
{
    GLfloat box[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_SCISSOR_BOX, box);
    return EMBounds((box[0] - m_obViewPortRect.origin.x) / m_fScaleX, (box[1] - m_obViewPortRect.origin.y) / m_fScaleY,
                    box[2] / m_fScaleX, box[3] / m_fScaleY);
}

void EMEGLViewProtocol::setViewName(const char* viewName)
{
    if (viewName && *viewName) {
        std::strncpy(m_szViewName, viewName, sizeof(m_szViewName) - 1);
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

NS_EM_END
