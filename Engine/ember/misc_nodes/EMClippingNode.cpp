#include "EMClippingNode.h"

#include "EMGL.h"
#include "EMStencilTarget.h"
#include "GL/matrix.h"

NS_EM_BEGIN

namespace {
GLint s_stencilBits = -1;
GLint s_layer = -1;
} // namespace

EMClippingNode::~EMClippingNode()
{
    EM_SAFE_RELEASE(m_stencil);
}

EMClippingNode* EMClippingNode::create()
{
    return create(nullptr);
}

EMClippingNode* EMClippingNode::create(EMNode* stencil)
{
    EMClippingNode* node = new EMClippingNode();
    if (node->initWithStencil(stencil)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool EMClippingNode::init()
{
    return initWithStencil(nullptr);
}

bool EMClippingNode::initWithStencil(EMNode* stencil)
{
    setStencil(stencil);
    m_alphaThreshold = 1.0f;
    m_inverted = false;
    if (s_stencilBits == -1) {
        s_stencilBits = EMStencilTarget::stencilBits();
    }
    return true;
}

int EMClippingNode::currentStencilLayer()
{
    return s_layer;
}

void EMClippingNode::setStencil(EMNode* stencil)
{
    EM_SAFE_RETAIN(stencil);
    EM_SAFE_RELEASE(m_stencil);
    m_stencil = stencil;
}

void EMClippingNode::onEnter()
{
    EMNode::onEnter();
    if (m_stencil) {
        m_stencil->onEnter();
    }
}

void EMClippingNode::onEnterTransitionDidFinish()
{
    EMNode::onEnterTransitionDidFinish();
    if (m_stencil) {
        m_stencil->onEnterTransitionDidFinish();
    }
}

void EMClippingNode::onExitTransitionDidStart()
{
    if (m_stencil) {
        m_stencil->onExitTransitionDidStart();
    }
    EMNode::onExitTransitionDidStart();
}

void EMClippingNode::onExit()
{
    if (m_stencil) {
        m_stencil->onExit();
    }
    EMNode::onExit();
}

void EMClippingNode::visit()
{
    // Hidden, it draws nothing: no stencil pass either.
    if (!isVisible()) {
        return;
    }
    if (s_stencilBits < 1) {
        EMNode::visit();
        return;
    }
    if (!m_stencil || !m_stencil->isVisible()) {
        if (m_inverted) {
            EMNode::visit();
        }
        return;
    }
    // Every bit is taken by enclosing nodes: draw unclipped. No log line, it would repeat each frame.
    if (s_layer + 1 == s_stencilBits) {
        EMNode::visit();
        return;
    }

    s_layer++;
    EMStencilTarget::begin();
    const GLint mask = GLint(1u << s_layer);
    const GLint maskLE = mask | (mask - 1);

    const GLboolean stencilWasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = ~0, func = GL_ALWAYS, ref = 0, valueMask = ~0;
    GLint fail = GL_KEEP, passDepthFail = GL_KEEP, passDepthPass = GL_KEEP;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(GLuint(mask));

    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glDepthMask(GL_FALSE);

    // One clear gives this layer's bit its start value everywhere (1 when inverted). A clear
    // before it and a window-sized rectangle failing the test into the same bit would leave the
    // same bits, at two more passes over every pixel of the window each frame.
    glClearStencil(m_inverted ? ~0 : 0);
    glClear(GL_STENCIL_BUFFER_BIT);

    // Every pixel the stencil draws fails the test and marks this layer's bit.
    glStencilFunc(GL_NEVER, mask, GLuint(mask));
    glStencilOp(m_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    mkGLPushMatrix();
    transform();
    m_stencil->visit();
    mkGLPopMatrix();

    glDepthMask(depthWriteMask);

    // A pixel passes only where this layer's bit and every enclosing layer's bit are set.
    glStencilFunc(GL_EQUAL, maskLE, GLuint(maskLE));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EMNode::visit();

    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilOp(GLenum(fail), GLenum(passDepthFail), GLenum(passDepthPass));
    glStencilMask(GLuint(writeMask));
    if (!stencilWasEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    EMStencilTarget::end();
    s_layer--;
}

NS_EM_END
