#include "UIView.h"

#include "EMCommon.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMShaderCache.h"
#include "EMSystemFontLinux.h"
#include "EMTexture2D.h"
#include "mathkit.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

UIView* UIView::s_firstResponder = nullptr;

namespace {

std::vector<UIView*>& keyboardObservers()
{
    static std::vector<UIView*> observers;
    return observers;
}

EMBounds intersect(const EMBounds& a, const EMBounds& b)
{
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return EMBounds(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

} // namespace

// ---- painter ----

UIOverlayPainter::UIOverlayPainter(float pointsWidth, float pointsHeight, float scale, int surfaceWidth,
                                   int surfaceHeight)
    : m_scale(scale > 0 ? scale : 1.0f), m_surfaceHeight(surfaceHeight)
{
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    glGetIntegerv(GL_SCISSOR_BOX, m_savedScissor);
    m_savedScissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    m_savedDepthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPushMatrix();
    mkMat4 ortho;
    // Points with the origin top left, y growing downwards, as the platform's views have them.
    mkMat4OrthographicProjection(&ortho, 0, pointsWidth, pointsHeight, 0, -1, 1);
    mkGLLoadIdentity();
    mkGLMultMatrix(&ortho);
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    emGLBindVAO(0);
}

UIOverlayPainter::~UIOverlayPainter()
{
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPopMatrix();
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPopMatrix();
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    glScissor(m_savedScissor[0], m_savedScissor[1], m_savedScissor[2], m_savedScissor[3]);
    if (m_savedScissorOn) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (m_savedDepthOn) {
        glEnable(GL_DEPTH_TEST);
    }
}

// One triangle fan of `count` points (x, y pairs) in the flat colour program.
static void fillFan(EMGLProgram* program, const float* v, int count, const emRgbaF& c)
{
    program->use();
    program->setBuiltinUniforms();
    const float colour[4] = { c.r, c.g, c.b, c.a };
    program->setUniformFloat4v(glGetUniformLocation(program->getProgram(), "u_color"), colour, 1);
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, count);
}

void UIOverlayPainter::fillRect(const EMBounds& r, const emRgbaF& c)
{
    if (c.a <= 0.0f || r.size.width <= 0 || r.size.height <= 0) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    if (!program) {
        return;
    }
    const float v[8] = { r.getMinX(), r.getMinY(), r.getMaxX(), r.getMinY(),
                         r.getMaxX(), r.getMaxY(), r.getMinX(), r.getMaxY() };
    fillFan(program, v, 4, c);
}

void UIOverlayPainter::fillRoundedRect(const EMBounds& r, float radius, const emRgbaF& c)
{
    radius = std::max(0.0f, std::min(radius, std::min(r.size.width, r.size.height) / 2));
    if (radius <= 0) {
        fillRect(r, c);
        return;
    }
    // Bars: the middle column and the two side columns between the corners.
    fillRect(EMBounds(r.getMinX() + radius, r.getMinY(), r.size.width - 2 * radius, r.size.height), c);
    fillRect(EMBounds(r.getMinX(), r.getMinY() + radius, radius, r.size.height - 2 * radius), c);
    fillRect(EMBounds(r.getMaxX() - radius, r.getMinY() + radius, radius, r.size.height - 2 * radius), c);
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    if (!program) {
        return;
    }
    const int kSteps = 8;
    const EMCoord centres[4] = { EMCoord(r.getMinX() + radius, r.getMinY() + radius),
                                 EMCoord(r.getMaxX() - radius, r.getMinY() + radius),
                                 EMCoord(r.getMaxX() - radius, r.getMaxY() - radius),
                                 EMCoord(r.getMinX() + radius, r.getMaxY() - radius) };
    const float starts[4] = { float(M_PI), float(1.5 * M_PI), 0.0f, float(0.5 * M_PI) };
    for (int k = 0; k < 4; ++k) {
        float v[2 * (kSteps + 2)];
        v[0] = centres[k].x;
        v[1] = centres[k].y;
        for (int i = 0; i <= kSteps; ++i) {
            float a = starts[k] + float(M_PI / 2) * float(i) / kSteps;
            v[2 + 2 * i] = centres[k].x + radius * std::cos(a);
            v[3 + 2 * i] = centres[k].y + radius * std::sin(a);
        }
        fillFan(program, v, kSteps + 2, c);
    }
}

void UIOverlayPainter::drawTexture(EMTexture2D* texture, const EMBounds& r, const emRgbaF& c)
{
    if (!texture) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTexture_uColor);
    if (!program) {
        return;
    }
    const float v[8] = { r.getMinX(), r.getMinY(), r.getMaxX(), r.getMinY(),
                         r.getMaxX(), r.getMaxY(), r.getMinX(), r.getMaxY() };
    const float s = texture->getPixelsWide() ? texture->getContentSize().width / float(texture->getPixelsWide()) : 1;
    const float t = texture->getPixelsHigh() ? texture->getContentSize().height / float(texture->getPixelsHigh()) : 1;
    const float uv[8] = { 0, 0, s, 0, s, t, 0, t };
    program->use();
    program->setBuiltinUniforms();
    // Premultiplied texels: the colour is premultiplied too.
    const float colour[4] = { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
    program->setUniformFloat4v(glGetUniformLocation(program->getProgram(), "u_color"), colour, 1);
    emGLBlendFunc(texture->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLBindTexture2D(texture->getName());
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, v);
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void UIOverlayPainter::pushClip(const EMBounds& rect)
{
    m_clips.push_back(m_clips.empty() ? rect : intersect(m_clips.back(), rect));
    applyClip();
}

void UIOverlayPainter::popClip()
{
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    applyClip();
}

void UIOverlayPainter::applyClip()
{
    if (m_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const EMBounds& c = m_clips.back();
    // Scissor boxes are in pixels from the bottom left.
    int x0 = int(std::floor(c.getMinX() * m_scale));
    int x1 = int(std::ceil(c.getMaxX() * m_scale));
    int y0 = m_surfaceHeight - int(std::ceil(c.getMaxY() * m_scale));
    int y1 = m_surfaceHeight - int(std::floor(c.getMinY() * m_scale));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// ---- text ----

UIOverlayText::~UIOverlayText()
{
    clear();
}

void UIOverlayText::clear()
{
    EM_SAFE_RELEASE_NULL(m_texture);
    m_text.clear();
    m_failed = false;
}

EMTexture2D* UIOverlayText::texture(const std::string& text, const std::string& fontPath, int pixelSize,
                                    const emRgbaF& colour, float shadowOpacity)
{
    if (text.empty() || pixelSize <= 0) {
        clear();
        return nullptr;
    }
    if ((m_texture || m_failed) && text == m_text && fontPath == m_fontPath && pixelSize == m_pixelSize &&
        colour.r == m_colour.r && colour.g == m_colour.g && colour.b == m_colour.b &&
        shadowOpacity == m_shadowOpacity) {
        return m_texture;
    }
    clear();
    m_text = text;
    m_fontPath = fontPath;
    m_pixelSize = pixelSize;
    m_colour = colour;
    m_shadowOpacity = shadowOpacity;
    // No path: the system font, the outline font fontconfig gives for Chinese text (the game's
    // names and chat), which has the Latin letters as well; fontconfig's sans when there is none.
    std::string font = fontPath;
    long faceIndex = 0;
    if (font.empty() && !emLocateSystemCJKFont(font, faceIndex)) {
        font.clear();
    }
    EMImage* image = new EMImage();
    bool shadow = shadowOpacity > 0.0f;
    if (image->initWithString(text.c_str(), 0, 0, kEMAlignLeft, font.c_str(), pixelSize, colour.r, colour.g,
                              colour.b, shadow, 0.0f, -1.0f, shadowOpacity, 1.0f)) {
        EMTexture2D* t = new EMTexture2D();
        if (t->initWithImage(image)) {
            m_texture = t;
        } else {
            t->release();
        }
    }
    image->release();
    if (!m_texture) {
        // The text itself may be a password: never in the log.
        EMLog("UIView: no text bitmap at %d px", pixelSize);
        m_failed = true;
    }
    return m_texture;
}

// ---- view ----

UIView::~UIView()
{
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
    }
    observeKeyboard(false);
    for (UIView* v : m_subviews) {
        v->m_superview = nullptr;
        v->release();
    }
    m_subviews.clear();
}

bool UIView::initWithFrame(const EMBounds& frame)
{
    m_frame = frame;
    return true;
}

void UIView::setShadow(float opacity, float radius, const EMCoord& offset)
{
    m_shadowOpacity = opacity;
    m_shadowRadius = radius;
    m_shadowOffset = offset;
}

void UIView::addSubview(UIView* view)
{
    if (!view || view == this) {
        return;
    }
    view->retain();
    view->removeFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(view);
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (it == m_subviews.end()) {
        return;
    }
    m_subviews.erase(it);
    m_subviews.push_back(view);
}

void UIView::removeFromSuperview()
{
    UIView* parent = m_superview;
    if (!parent) {
        return;
    }
    auto it = std::find(parent->m_subviews.begin(), parent->m_subviews.end(), this);
    if (it != parent->m_subviews.end()) {
        parent->m_subviews.erase(it);
    }
    m_superview = nullptr;
    // Off screen, it can hold the keyboard no longer.
    if (isFirstResponder()) {
        resignFirstResponder();
    }
    release();
}

EMCoord UIView::originInRoot() const
{
    EMCoord o = m_frame.origin;
    for (UIView* p = m_superview; p; p = p->m_superview) {
        o.x += p->m_frame.origin.x;
        o.y += p->m_frame.origin.y;
    }
    return o;
}

bool UIView::becomeFirstResponder()
{
    if (s_firstResponder == this) {
        return true;
    }
    if (!canBecomeFirstResponder()) {
        return false;
    }
    if (s_firstResponder && !s_firstResponder->resignFirstResponder()) {
        return false;
    }
    s_firstResponder = this;
    return true;
}

bool UIView::resignFirstResponder()
{
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
    }
    return true;
}

UIView* UIView::hitTest(const EMCoord& point)
{
    if (m_hidden || !m_userInteractionEnabled) {
        return nullptr;
    }
    EMCoord local(point.x - m_frame.origin.x, point.y - m_frame.origin.y);
    if (local.x < 0 || local.y < 0 || local.x > m_frame.size.width || local.y > m_frame.size.height) {
        return nullptr;
    }
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (UIView* hit = (*it)->hitTest(local)) {
            return hit;
        }
    }
    return this;
}

void UIView::observeKeyboard(bool on)
{
    if (on == m_observesKeyboard) {
        return;
    }
    m_observesKeyboard = on;
    std::vector<UIView*>& list = keyboardObservers();
    if (on) {
        list.push_back(this);
    } else {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void UIView::postKeyboardNotice(bool show, const EAGLViewKeyboardNotice& info)
{
    // A copy: an observer may stop observing while it is told.
    std::vector<UIView*> list = keyboardObservers();
    for (UIView* v : list) {
        v->retain();
    }
    for (UIView* v : list) {
        if (show) {
            v->keyboardWillShow(info);
        } else {
            v->keyboardWillHide(info);
        }
        v->release();
    }
}

void UIView::drawTree(UIOverlayPainter& painter)
{
    if (m_hidden) {
        return;
    }
    EMCoord o = originInRoot();
    EMBounds inRoot(o.x, o.y, m_frame.size.width, m_frame.size.height);
    painter.pushClip(inRoot);
    drawRect(painter, inRoot);
    // A copy: drawing never changes the tree, but keep the walk safe.
    std::vector<UIView*> children = m_subviews;
    for (UIView* v : children) {
        v->drawTree(painter);
    }
    painter.popClip();
}

void UIView::drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot)
{
    painter.fillRect(rectInRoot, m_backgroundColor);
}

// ---- host ----

UIOverlayHost::UIOverlayHost()
{
    m_root = new UIView();
    m_root->setUserInteractionEnabled(true);
}

UIOverlayHost::~UIOverlayHost()
{
    for (auto& t : m_touches) {
        t.second->release();
    }
    m_touches.clear();
    if (UIView* f = UIView::firstResponder()) {
        f->resignFirstResponder();
    }
    // Views still held elsewhere live on, detached.
    std::vector<UIView*> children = m_root->subviews();
    for (UIView* v : children) {
        v->removeFromSuperview();
    }
    m_root->release();
}

void UIOverlayHost::setSize(const EMExtent& points)
{
    EMBounds f = m_root->frame();
    f.size = points;
    m_root->setFrame(f);
}

int UIOverlayHost::touchesBegan(int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        EMCoord p(xs[i] / scale, ys[i] / scale);
        UIView* hit = m_root->subviews().empty() ? nullptr : m_root->hitTest(p);
        bool taken = false;
        if (hit && hit != m_root) {
            EMCoord o = hit->originInRoot();
            hit->retain();
            if (hit->touchBegan(EMCoord(p.x - o.x, p.y - o.y))) {
                m_touches.emplace_back(ids[i], hit);
                taken = true;
            } else {
                hit->release();
            }
        }
        if (!taken) {
            ids[left] = ids[i];
            xs[left] = xs[i];
            ys[left] = ys[i];
            ++left;
        }
    }
    return left;
}

int UIOverlayHost::touchesMoved(int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const auto& t) { return t.first == ids[i]; });
        if (it != m_touches.end()) {
            EMCoord o = it->second->originInRoot();
            it->second->touchMoved(EMCoord(xs[i] / scale - o.x, ys[i] / scale - o.y));
            continue;
        }
        ids[left] = ids[i];
        xs[left] = xs[i];
        ys[left] = ys[i];
        ++left;
    }
    return left;
}

int UIOverlayHost::touchesFinished(bool cancel, int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const auto& t) { return t.first == ids[i]; });
        if (it != m_touches.end()) {
            UIView* v = it->second;
            m_touches.erase(it);
            if (cancel) {
                v->touchCancelled();
            } else {
                EMCoord o = v->originInRoot();
                v->touchEnded(EMCoord(xs[i] / scale - o.x, ys[i] / scale - o.y));
            }
            v->release();
            continue;
        }
        ids[left] = ids[i];
        xs[left] = xs[i];
        ys[left] = ys[i];
        ++left;
    }
    return left;
}

void UIOverlayHost::draw(float scale, int surfaceWidth, int surfaceHeight)
{
    if (m_root->subviews().empty()) {
        return;
    }
    UIOverlayPainter painter(float(surfaceWidth) / scale, float(surfaceHeight) / scale, scale, surfaceWidth,
                             surfaceHeight);
    m_root->drawTree(painter);
}

NS_EM_END
