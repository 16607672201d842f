/*
 * Builds a texture-backed frame buffer and redirects GL drawing into it while a begin/end pair is
 * open. create runs the init, which allocates the texture, attaches it and wraps it in a
 * vertically flipped sprite that visit later draws. begin pushes both matrix stacks, stores the
 * current frame-buffer binding in m_oldFBO and binds m_FBO; end undoes this, so the two must be
 * paired. clear and newImage open and close such a pair themselves and therefore belong outside
 * one.
 */
#include "EMRenderTexture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "EMCommon.h"
#include "EMConfiguration.h"
#include "EMDirector.h"
#include "EMGridBase.h"
#include "EMImage.h"
#include "EMSprite.h"
#include "GL/matrix.h"

NS_EM_BEGIN

EMRenderTexture::~EMRenderTexture()
{
    // m_texture is absent here because the init gave up its own reference once the sprite held the
    // texture; a release here would be one too many.
    EM_SAFE_RELEASE(m_sprite);
    EM_SAFE_RELEASE(m_textureCopy);
    if (m_FBO) {
        glDeleteFramebuffers(1, &m_FBO);
    }
    if (m_depthRenderBuffer) {
        glDeleteRenderbuffers(1, &m_depthRenderBuffer);
    }
}

EMRenderTexture* EMRenderTexture::create(int width, int height, EMPixelFormat pixelFormat)
{
    // On failure the release runs the destructor, which frees whatever the init left behind.
    EMRenderTexture* node = new EMRenderTexture();
    if (node->initWithWidthAndHeight(width, height, pixelFormat, 0)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

// Retains the new sprite before releasing the old one, so passing the sprite already held cannot
// destroy it in between.
void EMRenderTexture::setSprite(EMSprite* sprite)
{
    EM_SAFE_RETAIN(sprite);
    EM_SAFE_RELEASE(m_sprite);
    m_sprite = sprite;
}

bool EMRenderTexture::initWithWidthAndHeight(int width, int height, EMPixelFormat pixelFormat,
                                             GLuint depthStencilFormat)
{
    if (width <= 0 || height <= 0) {
        EMLog("EMRenderTexture: invalid size %d x %d", width, height);
        return false;
    }
    // Points become pixels here: at a scale of 2, 100 x 50 points make a 200 x 100 pixel target.
    const float scale = EMDirector::sharedDirector()->getContentScaleFactor();
    const float w = float(width) * scale;
    const float h = float(height) * scale;

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);

    unsigned int powW = unsigned(w);
    unsigned int powH = unsigned(h);
    if (!EMConfiguration::sharedConfiguration()->supportsNPOT()) {
        powW = emNextPOT(powW);
        powH = emNextPOT(powH);
    }
    // A positive size can still truncate to nothing: 1 point at a scale of 0.5 is 0.5 pixels,
    // which the unsigned cast turns into 0.
    if (powW == 0 || powH == 0) {
        EMLog("EMRenderTexture: invalid size %d x %d", width, height);
        return false;
    }
    // Four zeroed bytes a pixel, so 200 x 100 pixels take 80000 bytes. This is upload data only,
    // and each exit below has to free it.
    void* data = calloc(size_t(powW) * powH, 4);
    if (!data) {
        return false;
    }

    m_pixelFormat = pixelFormat;
    m_texture = new EMTexture2D();
    // powW x powH is the storage and w x h the part in use; the two differ when the sides had to
    // be rounded up.
    if (!m_texture->initWithData(data, pixelFormat, powW, powH, EMExtent(w, h))) {
        free(data);
        EM_SAFE_RELEASE_NULL(m_texture);
        return false;
    }

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);
    if (EMConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        m_textureCopy = new EMTexture2D();
        m_textureCopy->initWithData(data, pixelFormat, powW, powH, EMExtent(w, h));
    }

    glGenFramebuffers(1, &m_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);

    // create passes 0, so nodes made through it have a colour attachment only; depth or stencil
    // needs a direct call of this init.
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, GLsizei(powW), GLsizei(powH));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
        // This packed format holds depth and stencil in one buffer, so the same render buffer is
        // attached a second time.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_depthRenderBuffer);
        }
    }

    // An incomplete frame buffer would swallow every draw silently: give everything back and fail,
    // as callers already expect null from create.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        EMLog("EMRenderTexture: frame buffer incomplete (0x%x)", unsigned(status));
        // The ids return to 0 because the destructor still runs after a failed init and deletes
        // those that are not 0.
        glDeleteFramebuffers(1, &m_FBO);
        m_FBO = 0;
        if (m_depthRenderBuffer) {
            glDeleteRenderbuffers(1, &m_depthRenderBuffer);
            m_depthRenderBuffer = 0;
        }
        EM_SAFE_RELEASE_NULL(m_texture);
        EM_SAFE_RELEASE_NULL(m_textureCopy);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_oldFBO));
        free(data);
        return false;
    }

    m_texture->setAliasTexParameters();
    setSprite(EMSprite::createFromTexture(m_texture));
    // The sprite keeps the texture alive from here on.
    m_texture->release();
    // The frame buffer's rows run bottom-up relative to the screen.
    m_sprite->setScaleY(-1.0f);
    // Treats the texture's colour as already multiplied by its alpha: a stored 0.5 at alpha 0.5
    // adds 0.5, where GL_SRC_ALPHA would multiply again and add only 0.25.
    m_sprite->setBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_oldFBO));
    m_autoDraw = false;
    addChild(m_sprite);
    free(data);
    return true;
}

// Redirects drawing into the texture until end. m_oldFBO holds a single saved binding, so a pair
// on this node must be closed before the next one opens; pairs on different nodes may nest, since
// each node remembers its own predecessor.
void EMRenderTexture::begin()
{
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPushMatrix();
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPushMatrix();

    EMDirector* director = EMDirector::sharedDirector();
    // Comes after the pushes, so that end can bring back the earlier matrices, and before
    // glViewport, so that the target's size has the last word.
    director->setProjection(director->getProjection());

    const EMExtent texSize = m_texture->getContentSizeInPixels();
    const EMExtent winSize = director->getWinSizeInPixels();
    glViewport(0, 0, GLsizei(texSize.width), GLsizei(texSize.height));

    // Maps the window's projection onto the smaller target.
    const float widthRatio = winSize.width / texSize.width;
    // With a window 1000 pixels wide and a target of 500 the ratio is 2, and the bounds -0.5 to
    // 0.5 scale x by 2. The 500 pixel viewport then shows the window's content at its original
    // pixel size instead of squeezing it.
    const float heightRatio = winSize.height / texSize.height;
    mkMat4 orthoMatrix;
    mkMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    mkGLMultMatrix(&orthoMatrix);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);

    // Those GPUs keep stale contents across frame-buffer switches; clearing through the copy
    // avoids erasing the texture itself.
    if (m_textureCopy) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    }
}

// Opens the pair like begin and clears the buffers named in flags; the caller still has to call
// end. GL's clear values are global state, so each one that is changed is read first and put back
// after glClear, leaving later clears elsewhere unaffected.
void EMRenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil,
                                     GLbitfield flags)
{
    begin();
    GLfloat clearColor[4] = { 0, 0, 0, 0 };
    GLfloat depthClearValue = 0;
    GLint stencilClearValue = 0;
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glClearColor(r, g, b, a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearValue);
        glClearDepthf(depth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClearValue);
        glClearStencil(stencil);
    }
    glClear(flags);
    if (flags & GL_COLOR_BUFFER_BIT) {
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(depthClearValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(stencilClearValue);
    }
}

// Rebinds the frame buffer that begin found, which may be another render texture's, and pops the
// stacks begin pushed. The model-view stack is left as the current one.
void EMRenderTexture::end()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_oldFBO));
    EMDirector::sharedDirector()->setViewport();
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPopMatrix();
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPopMatrix();
}

void EMRenderTexture::clear(float r, float g, float b, float a)
{
    // The zero depth and stencil values are ignored, as only the colour flag is passed.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
    end();
}

// Draws m_sprite directly instead of walking the child list, so other children added to this node
// are not drawn by it.
void EMRenderTexture::visit()
{
    if (!m_visible) {
        return;
    }
    mkGLPushMatrix();
    const bool gridActive = m_grid && m_grid->isActive();
    if (gridActive) {
        // An active grid wraps the drawing: beforeDraw has to precede the sprite and afterDraw to
        // follow it, both inside the pushed matrix.
        m_grid->beforeDraw();
        transformAncestors();
    }
    transform();
    if (m_sprite) {
        m_sprite->visit();
    }
    draw();
    if (gridActive) {
        m_grid->afterDraw(this);
    }
    mkGLPopMatrix();
    m_orderOfArrival = 0;
}

void EMRenderTexture::draw()
{
    // Automatic drawing is never switched on, so there is nothing to clear or draw here.
}

// Reads the used part of the texture back as RGBA bytes. begin binds the frame buffer so that
// glReadPixels takes its pixels from the texture, and end restores the previous target before the
// slower copying starts.
EMImage* EMRenderTexture::newImage(bool flip)
{
    if (!m_texture || !m_sprite) {
        return nullptr;
    }
    const EMExtent size = m_texture->getContentSizeInPixels();
    const int w = int(size.width);
    const int h = int(size.height);
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    const size_t rowBytes = size_t(w) * 4;
    std::vector<unsigned char> buffer(rowBytes * size_t(h));
    std::vector<unsigned char> flipped;

    begin();
    // Rows are packed without padding, which matches the rowBytes stride used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    end();

    const unsigned char* source = buffer.data();
    if (flip) {
        flipped.resize(buffer.size());
        for (int row = 0; row < h; ++row) {
            // Mirrors the row order: with h = 3, rows 0, 1, 2 are taken from rows 2, 1, 0.
            memcpy(&flipped[size_t(row) * rowBytes], &buffer[size_t(h - 1 - row) * rowBytes], rowBytes);
        }
        source = flipped.data();
    }
    EMImage* image = new EMImage();
    if (!image->initWithImageData(source, int32_t(buffer.size()), kEMImageFormatRawData, w, h, 8)) {
        image->release();
        return nullptr;
    }
    return image;
}

NS_EM_END
