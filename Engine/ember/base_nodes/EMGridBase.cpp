/*
 * Brackets a node's drawing so that it lands in a texture: beforeDraw switches to a plain pixel
 * projection and lets the grabber redirect the output, and afterDraw undoes both and calls blit
 * with the texture bound. Setting a texture here does not attach it to the grabber. The two calls
 * must come in pairs, since the projection is saved in one member.
 */
#include "EMGridBase.h"

#include "EMDirector.h"
#include "EMGLStateCache.h"
#include "EMGrabber.h"
#include "EMTexture2D.h"
#include "mathkit.h"

NS_EM_BEGIN

EMGridBase::~EMGridBase()
{
    EM_SAFE_RELEASE(m_texture);
    EM_SAFE_RELEASE(m_grabber);
}

void EMGridBase::setTexture(EMTexture2D* texture)
{
    EM_SAFE_RETAIN(texture);
    EM_SAFE_RELEASE(m_texture);
    m_texture = texture;
}

void EMGridBase::setGrabber(EMGrabber* grabber)
{
    EM_SAFE_RETAIN(grabber);
    EM_SAFE_RELEASE(m_grabber);
    m_grabber = grabber;
}

void EMGridBase::set2DProjection()
{
    const EMExtent size = EMDirector::sharedDirector()->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLLoadIdentity();
    mkMat4 orthoMatrix;
    mkMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    mkGLMultMatrix(&orthoMatrix);
    mkGLMatrixMode(MK_GL_MODELVIEW);
    // Wipes the current model-view matrix; EMNode::visit has pushed it beforehand and pops it
    // after afterDraw.
    mkGLLoadIdentity();
    emGLMarkProjectionDirty();
}

void EMGridBase::beforeDraw()
{
    m_directorProjection = EMDirector::sharedDirector()->getProjection();
    set2DProjection();
    if (m_grabber) {
        m_grabber->beforeRender(m_texture);
    }
}

void EMGridBase::afterDraw(EMNode* target)
{
    if (m_grabber) {
        m_grabber->afterRender(m_texture);
    }
    EMDirector::sharedDirector()->setProjection(static_cast<emDirectorProjection>(m_directorProjection));
    // The engine has no node camera yet, so no camera can be dirty here.
    if (m_texture) {
        emGLBindTexture2D(m_texture->getName());
    }
    blit();
}

NS_EM_END
