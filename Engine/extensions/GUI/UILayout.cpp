/*
 * Groups child widgets in a box: it places them by linear or relative rules, draws a colour and an
 * image behind them, and can clip them to its rectangle. Changes to children, size or layout type
 * only set m_doLayoutDirty; sortAllChildren then runs the pass that moves the children. For
 * drawing, visit picks a plain, a stencil or a scissor path. Stencil layouts share a process-wide
 * nesting level, raised while their children are drawn, and scissor layouts work out their box
 * from the clipping layouts around them.
 */
#include "UILayout.h"

#include <cstdio>

#include "EMCommon.h"
#include "EMDrawNode.h"
#include "EMDrawingPrimitives.h"
#include "EMEGLView.h"
#include "EMGL.h"
#include "EMLayerColor.h"
#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "EMStencilTarget.h"
#include "GL/matrix.h"

NS_EM_BEGIN
namespace gui {

namespace {
// Process-wide: every stencil layout shares the one stencil buffer.
GLint s_stencilBits = -1;
// Level of the innermost stencil layout now being drawn, -1 when there is none. It also picks the
// stencil bit that layout owns: level 0 uses bit 0, level 1 uses bit 1.
GLint s_layer = -1;
// Keeps the nesting message to one log entry per run, since the check is made at every draw.
bool s_nestingWarned = false;

// Puts the image's anchor point in the middle of the given size: 200 by 100 gives (100, 50).
void placeImage(EMNode* image, const EMExtent& size)
{
    image->setPosition(EMCoord(size.width / 2.0f, size.height / 2.0f));
}
} // namespace

Layout::Layout()
{
    m_widgetType = WidgetTypeContainer;
}

Layout::~Layout()
{
    // The stencil node is not a child, so the reference taken in setClippingEnabled has to be
    // given up here.
    EM_SAFE_RELEASE(m_clippingStencil);
}

Layout* Layout::create()
{
    Layout* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init()
{
    if (!Widget::init()) {
        return false;
    }
    // A layout's size is given from outside and not taken from its content, so this comes before
    // the first setSize. That call in turn gives the size-dependent parts a defined start.
    setIgnoreSize(false);
    setSize(EMExtent());
    setAnchorPoint(EMCoord(0.0f, 0.0f));
    return true;
}

int Layout::currentStencilLevel()
{
    return s_layer;
}

// ---- children ----

void Layout::addChild(EMNode* child)
{
    if (!child) {
        return;
    }
    addChild(child, child->getZOrder(), child->getTag());
}

void Layout::addChild(EMNode* child, int zOrder)
{
    if (!child) {
        return;
    }
    addChild(child, zOrder, child->getTag());
}

// The two shorter overloads end here. A widget gets the parameter its layout type needs before it
// is added; a node that is not a widget is added without one, and the layout passes skip it.
void Layout::addChild(EMNode* child, int zOrder, int tag)
{
    if (!child) {
        return;
    }
    if (Widget* widget = dynamic_cast<Widget*>(child)) {
        supplyLayoutParameter(widget);
    }
    Widget::addChild(child, zOrder, tag);
    m_doLayoutDirty = true;
}

// Keeps a parameter of the right kind that the child already has, with its gravity, align and
// margins, and otherwise sets a default one. Without it the linear and relative passes would leave
// the child where it is.
void Layout::supplyLayoutParameter(Widget* child)
{
    switch (m_layoutType) {
    case LayoutTypeLinearVertical:
    case LayoutTypeLinearHorizontal:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameterLinear))) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case LayoutTypeRelative:
        if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LayoutParameterRelative))) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default: break;
    }
}

// Children added under the earlier type may lack the parameter the new type reads, so the present
// ones are supplied again. A parameter of the other kind is not removed here.
void Layout::setLayoutType(LayoutType type)
{
    m_layoutType = type;
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        if (Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i))) {
            supplyLayoutParameter(child);
        }
    }
    m_doLayoutDirty = true;
}

// The layout pass hangs on the sort, so several changes made before it cost a single pass;
// doLayout returns at once when nothing is marked.
void Layout::sortAllChildren()
{
    Widget::sortAllChildren();
    doLayout();
}

// The point is taken into the layout's own space first, so position, scale and rotation are
// already accounted for and the box simply starts at (0, 0).
bool Layout::hitTest(const EMCoord& point)
{
    const EMCoord p = convertToNodeSpace(point);
    return EMBounds(0.0f, 0.0f, m_size.width, m_size.height).containsPoint(p);
}

std::string Layout::getDescription() const
{
    return "Layout";
}

// ---- life ----

void Layout::onEnter()
{
    Widget::onEnter();
    // The stencil node has no parent that would pass this call on, so it is forwarded by hand;
    // onExit does the same.
    if (m_clippingStencil) {
        m_clippingStencil->onEnter();
    }
}

void Layout::onExit()
{
    Widget::onExit();
    if (m_clippingStencil) {
        m_clippingStencil->onExit();
    }
}

// The stencil rectangle, the background image and the colour layers each hold their own copy of
// the size and have to be told of a change at once. The children are only marked and move in the
// next layout pass.
void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    setContentSize(m_size);
    setStencilClippingSize();
    m_doLayoutDirty = true;
    if (m_backGroundImage) {
        placeImage(m_backGroundImage, m_size);
        if (m_backGroundScale9Enabled) {
            static_cast<extension::EMScale9Sprite*>(m_backGroundImage)->setPreferredSize(m_size);
        }
    }
    if (m_colorRender) {
        m_colorRender->setContentSize(m_size);
    }
    if (m_gradientRender) {
        m_gradientRender->setContentSize(m_size);
    }
}

// ---- clipping ----

void Layout::setClippingEnabled(bool enabled)
{
    // An unchanged value must stop here: enabling twice would make a second stencil node and lose
    // the reference held on the first.
    if (enabled == m_clippingEnabled) {
        return;
    }
    m_clippingEnabled = enabled;
    // Scissor clipping needs no node of its own; the flag is enough, and visit reads it.
    if (m_clippingType != LayoutClippingStencil) {
        return;
    }
    if (enabled) {
        s_stencilBits = EMStencilTarget::stencilBits();
        m_clippingStencil = EMDrawNode::create();
        // A layout that is already running has had its own onEnter, so a node made now must get
        // the call here.
        if (m_running) {
            m_clippingStencil->onEnter();
        }
        // No parent keeps this node alive, so the layout holds a reference of its own until
        // clipping is turned off, the type changes or the layout is destroyed.
        m_clippingStencil->retain();
        setStencilClippingSize();
    } else {
        if (m_running && m_clippingStencil) {
            m_clippingStencil->onExit();
        }
        EM_SAFE_RELEASE_NULL(m_clippingStencil);
    }
}

// Clipping is turned off under the old type and on again under the new one, so that leaving the
// stencil type frees its node and entering it makes one. With clipping off, both calls return
// early and only the type changes.
void Layout::setClippingType(LayoutClippingType type)
{
    if (type == m_clippingType) {
        return;
    }
    const bool enabled = m_clippingEnabled;
    setClippingEnabled(false);
    m_clippingType = type;
    setClippingEnabled(enabled);
}

void Layout::setStencilClippingSize()
{
    if (!m_clippingEnabled || m_clippingType != LayoutClippingStencil || !m_clippingStencil) {
        return;
    }
    const EMCoord rect[4] = { EMCoord(0.0f, 0.0f), EMCoord(m_size.width, 0.0f), EMCoord(m_size.width, m_size.height),
                              EMCoord(0.0f, m_size.height) };
    // The colour does not show: while this node is drawn, the stencil function rejects every
    // fragment and only the stencil bit is written.
    const emRgbaF green = { 0.0f, 1.0f, 0.0f, 1.0f };
    // Without the clear, the new polygon would be added to the old one and a layout that shrinks
    // would still clip to its former size.
    m_clippingStencil->clear();
    m_clippingStencil->drawPolygon(rect, 4, green, 0.0f, green);
}

void Layout::visit()
{
    // A disabled layout is skipped like an invisible one, together with everything inside it.
    if (!m_enabled || !m_visible) {
        return;
    }
    if (!m_clippingEnabled) {
        Widget::visit();
        return;
    }
    switch (m_clippingType) {
    case LayoutClippingStencil: stencilClippingVisit(); break;
    case LayoutClippingScissor: scissorClippingVisit(); break;
    }
}

void Layout::stencilClippingVisit()
{
    // Without a stencil node or any stencil bits there is nothing to clip with, so the children
    // are drawn unclipped rather than not at all.
    if (!m_clippingStencil || !m_clippingStencil->isVisible() || s_stencilBits < 1) {
        Widget::visit();
        return;
    }
    // Every bit is taken by the stencil layouts around this one: draw it within theirs only.
    if (s_layer + 1 == s_stencilBits) {
        // With 8 bits the levels run from 0 to 7, so a ninth nested layout is the first to come
        // here.
        if (!s_nestingWarned) {
            s_nestingWarned = true;
            EMLog("Nesting more than %d stencils is not supported. Everything will be drawn without stencil for "
                  "this node and its childs.",
                  s_stencilBits);
        }
        Widget::visit();
        return;
    }

    // There must be no early return from here to the end: the level, the begin call and the GL
    // state all have to be put back in step.
    s_layer++;
    EMStencilTarget::begin();
    // Level 0 gives mask 1 and combined mask 1; level 2 gives mask 4 (binary 100) and combined
    // mask 7 (binary 111), which is this level's bit plus those of the two layouts around it.
    const GLint mask = GLint(1u << s_layer);
    const GLint maskLessOrEqual = mask | (mask - 1);

    // This state may belong to an enclosing stencil layout that is still drawing its children, so
    // it is read in full before anything is changed.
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
    // Writes are limited to this level's bit, so clearing and filling it leave the bits of the
    // enclosing layouts alone.
    glStencilMask(GLuint(mask));
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    // The two shapes drawn next serve the stencil only and must not leave depth values that could
    // hide the children.
    glDepthMask(GL_FALSE);

    // This level's bit cleared over the whole screen: every fragment fails and writes zero.
    glStencilFunc(GL_NEVER, mask, GLuint(mask));
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    // With both matrices at identity, the rectangle from -1 to 1 covers the whole viewport
    // wherever the layout stands.
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    emDrawSolidRect(EMCoord(-1.0f, -1.0f), EMCoord(1.0f, 1.0f), emRgbaF{ 1.0f, 1.0f, 1.0f, 1.0f });
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPopMatrix();
    // Modelview is made current last because the push and the transform for the stencil shape work
    // on the current stack.
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPopMatrix();

    // The layout's rectangle sets this level's bit.
    glStencilFunc(GL_NEVER, mask, GLuint(mask));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    mkGLPushMatrix();
    // Places the rectangle in the layout's own space; the pop after it keeps the transform from
    // carrying over into Widget::visit.
    transform();
    m_clippingStencil->visit();
    mkGLPopMatrix();

    glDepthMask(depthWriteMask);
    // A pixel passes only where this level's bit and every enclosing level's bit are set.
    glStencilFunc(GL_EQUAL, maskLessOrEqual, GLuint(maskLessOrEqual));
    // The children may only test the bits; if they changed them, later siblings would be clipped
    // to the wrong area.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Widget::visit();

    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilOp(GLenum(fail), GLenum(passDepthFail), GLenum(passDepthPass));
    glStencilMask(GLuint(writeMask));
    if (!stencilWasEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    EMStencilTarget::end();
    s_layer--;
}

void Layout::scissorClippingVisit()
{
    // Has to come first: besides giving the box, this call sets m_handleScissor, which is read
    // below.
    const EMBounds rect = getClippingRect();
    // A layout inside another scissor layout shares its test; its own box must not outlive its
    // subtree, or the outer layout's later children are cut to it.
    GLint previousBox[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_SCISSOR_BOX, previousBox);
    // Only the outermost scissor layout turns the test on and off; an inner one that turned it off
    // would leave the rest of the outer layout unclipped.
    if (m_handleScissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    EMEGLView::sharedOpenGLView()->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width,
                                                      rect.size.height);
    Widget::visit();
    // The saved box was read from GL in its own window units, so it goes back through glScissor
    // and not through the call that takes points.
    glScissor(previousBox[0], previousBox[1], previousBox[2], previousBox[3]);
    if (m_handleScissor) {
        glDisable(GL_SCISSOR_TEST);
    }
}

EMBounds Layout::getClippingRect()
{
    // Assumes that this layout owns the scissor test until the walk up the parents finds another
    // scissor layout that clips.
    m_handleScissor = true;
    const EMCoord world = convertToWorldSpace(EMCoord(0.0f, 0.0f));
    const EMAffine2D t = nodeToWorldTransform();
    // Size in world units, using the scale terms of the transform: a width of 100 at a horizontal
    // scale of 2 gives 200.
    const float scissorWidth = m_size.width * t.a;
    const float scissorHeight = m_size.height * t.d;

    // Found afresh each time: a layout moved elsewhere must not keep a clipping parent it left.
    m_clippingParent = nullptr;
    bool found = false;
    for (EMNode* node = m_parent; node; node = node->getParent()) {
        Layout* layout = dynamic_cast<Layout*>(node);
        if (!layout) {
            // The walk covers an unbroken chain of layouts; a parent of another class ends it, and
            // clipping layouts above that are not considered.
            break;
        }
        if (layout->isClippingEnabled()) {
            // The nearest clipping layout of either type limits the box. The walk still goes on
            // past it, because a scissor layout further up decides who owns the test.
            if (!found) {
                m_clippingParent = layout;
                found = true;
            }
            if (layout->m_clippingType == LayoutClippingScissor) {
                m_handleScissor = false;
                break;
            }
        }
    }

    const EMCoord& anchor = getAnchorPoint();
    if (!m_clippingParent) {
        m_clippingRect = EMBounds(world.x - scissorWidth * anchor.x, world.y - scissorHeight * anchor.y, scissorWidth,
                                  scissorHeight);
        return m_clippingRect;
    }
    // The parent works out its own box in the same way, so limits further up are already included
    // in this one.
    const EMBounds parentRect = m_clippingParent->getClippingRect();
    float x = world.x - scissorWidth * anchor.x;
    float y = world.y - scissorHeight * anchor.y;
    float w = scissorWidth;
    float h = scissorHeight;
    // Cuts the box to the parent's, side by side. Taking x only, with an anchor of 0: a layout
    // from 10 to 110 in a parent from 30 to 80 has a left offset of -20, so x becomes 30 and w 80;
    // the right offset of 30 then takes w to 50.
    const float leftOffset = world.x - parentRect.origin.x;
    if (leftOffset < 0.0f) {
        x = parentRect.origin.x;
        w += leftOffset;
    }
    const float rightOffset = (world.x + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
    if (rightOffset > 0.0f) {
        w -= rightOffset;
    }
    const float topOffset = (world.y + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
    if (topOffset > 0.0f) {
        h -= topOffset;
    }
    const float bottomOffset = world.y - parentRect.origin.y;
    if (bottomOffset < 0.0f) {
        y = parentRect.origin.y;
        h += bottomOffset;
    }
    // A layout wholly outside its parent comes out with a negative width or height; 0 gives an
    // empty box, as glScissor rejects negative sizes.
    if (w < 0.0f) {
        w = 0.0f;
    }
    if (h < 0.0f) {
        h = 0.0f;
    }
    m_clippingRect = EMBounds(x, y, w, h);
    return m_clippingRect;
}

// ---- background ----

void Layout::addBackGroundImage()
{
    // The flag decides the class of the node, and the casts elsewhere rely on it: a nine-slice
    // sprite while it is set, a plain sprite otherwise.
    if (m_backGroundScale9Enabled) {
        extension::EMScale9Sprite* image = extension::EMScale9Sprite::create();
        image->setPreferredSize(m_size);
        m_backGroundImage = image;
    } else {
        m_backGroundImage = EMSprite::create();
    }
    // At -1 the image lies above the colour layers, which use -2, and behind children with a z
    // order of 0 or more.
    EMNodeRGBA::addChild(m_backGroundImage, -1, -1);
    placeImage(m_backGroundImage, m_size);
}

void Layout::setBackGroundImage(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    if (!m_backGroundImage) {
        addBackGroundImage();
    }
    m_backGroundImageFileName = file;
    m_bgImageTexType = type;
    bool loaded = false;
    if (m_backGroundScale9Enabled) {
        extension::EMScale9Sprite* image = static_cast<extension::EMScale9Sprite*>(m_backGroundImage);
        loaded = type == TextureResLocal ? image->initWithFile(file) : image->initWithSpriteFrameName(file);
        // Set again after loading, so that the nine-slice image covers the layout whatever size
        // the new texture gave it.
        image->setPreferredSize(m_size);
    } else {
        EMSprite* image = static_cast<EMSprite*>(m_backGroundImage);
        loaded = type == TextureResLocal ? image->initWithFile(file) : image->initWithSpriteFrameName(file);
    }
    // A failed load is only logged; the file name and type stay stored and the steps below still
    // run.
    if (!loaded) {
        EMLog("Layout: background image %s not loaded", file);
    }
    // Gives the image the tint and opacity the layout has now.
    if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(m_backGroundImage)) {
        rgba->setColor(getColor());
        rgba->setOpacity(getOpacity());
    }
    m_backGroundImageTextureSize = m_backGroundImage->getContentSize();
    placeImage(m_backGroundImage, m_size);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (enabled == m_backGroundScale9Enabled) {
        return;
    }
    // The two modes use different node classes, so the old image is thrown away and a new one is
    // built. This must happen before the flag changes, and the new node must be made after it, to
    // keep flag and class in step.
    if (m_backGroundImage) {
        EMNodeRGBA::removeChild(m_backGroundImage, true);
        m_backGroundImage = nullptr;
    }
    m_backGroundScale9Enabled = enabled;
    addBackGroundImage();
    // A copy, because setBackGroundImage assigns the member from its argument. With no file set
    // yet the call returns early and the new image stays empty.
    const std::string file = m_backGroundImageFileName;
    setBackGroundImage(file.c_str(), m_bgImageTexType);
    // The new node knows nothing of insets set earlier, so the stored ones are applied once the
    // texture is in place.
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

// The insets are stored in plain mode too and take effect when nine-slice mode is turned on.
void Layout::setBackGroundImageCapInsets(const EMBounds& capInsets)
{
    m_backGroundImageCapInsets = capInsets;
    if (m_backGroundScale9Enabled && m_backGroundImage) {
        static_cast<extension::EMScale9Sprite*>(m_backGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundColorType(LayoutBackGroundColorType type)
{
    if (type == m_colorType) {
        return;
    }
    // First removes what the old type drew, then builds what the new type needs, so at most one
    // colour layer exists at a time.
    switch (m_colorType) {
    case LayoutBackGroundColorNone:
        if (m_colorRender) {
            EMNodeRGBA::removeChild(m_colorRender, true);
            m_colorRender = nullptr;
        }
        if (m_gradientRender) {
            EMNodeRGBA::removeChild(m_gradientRender, true);
            m_gradientRender = nullptr;
        }
        break;
    case LayoutBackGroundColorSolid:
        if (m_colorRender) {
            EMNodeRGBA::removeChild(m_colorRender, true);
            m_colorRender = nullptr;
        }
        break;
    case LayoutBackGroundColorGradient:
        if (m_gradientRender) {
            EMNodeRGBA::removeChild(m_gradientRender, true);
            m_gradientRender = nullptr;
        }
        break;
    }
    m_colorType = type;
    switch (m_colorType) {
    case LayoutBackGroundColorSolid:
        // The layer is filled from the stored fields, so colour, opacity and vector may be set
        // before or after the type.
        m_colorRender = EMLayerColor::create();
        m_colorRender->setContentSize(m_size);
        m_colorRender->setOpacity(m_opacity);
        m_colorRender->setColor(m_color);
        EMNodeRGBA::addChild(m_colorRender, -2, -1);
        break;
    case LayoutBackGroundColorGradient:
        m_gradientRender = EMLayerGradient::create();
        m_gradientRender->setContentSize(m_size);
        m_gradientRender->setOpacity(m_opacity);
        m_gradientRender->setStartColor(m_startColor);
        m_gradientRender->setEndColor(m_endColor);
        m_gradientRender->setVector(m_alongVector);
        EMNodeRGBA::addChild(m_gradientRender, -2, -1);
        break;
    default: break;
    }
}

// Sets the solid colour only; the gradient keeps its own pair of colours, so switching types
// brings back the one set for each.
void Layout::setBackGroundColor(const emRgb8& color)
{
    m_color = color;
    if (m_colorRender) {
        m_colorRender->setColor(color);
    }
}

void Layout::setBackGroundColor(const emRgb8& start, const emRgb8& end)
{
    m_startColor = start;
    m_endColor = end;
    if (m_gradientRender) {
        m_gradientRender->setStartColor(start);
        m_gradientRender->setEndColor(end);
    }
}

// One opacity serves both kinds of layer; with no colour type it is stored for the next layer
// made.
void Layout::setBackGroundColorOpacity(unsigned char opacity)
{
    m_opacity = opacity;
    switch (m_colorType) {
    case LayoutBackGroundColorSolid:
        if (m_colorRender) {
            m_colorRender->setOpacity(opacity);
        }
        break;
    case LayoutBackGroundColorGradient:
        if (m_gradientRender) {
            m_gradientRender->setOpacity(opacity);
        }
        break;
    default: break;
    }
}

void Layout::setBackGroundColorVector(const EMCoord& vector)
{
    m_alongVector = vector;
    if (m_gradientRender) {
        m_gradientRender->setVector(vector);
    }
}

// ---- layout pass ----

void Layout::doLayout()
{
    if (!m_doLayoutDirty) {
        return;
    }
    switch (m_layoutType) {
    case LayoutTypeLinearVertical: doLinearVertical(); break;
    case LayoutTypeLinearHorizontal: doLinearHorizontal(); break;
    case LayoutTypeRelative: doRelative(); break;
    default: break;
    }
    m_doLayoutDirty = false;
}

// Stacks the children from the top down, in the order of the child array. topBoundary is the
// highest y still free; it starts at the layout's height and sinks below each child that is
// placed.
void Layout::doLinearVertical()
{
    const EMExtent layoutSize = m_size;
    float topBoundary = layoutSize.height;
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i));
        LinearLayoutParameter* parameter =
            child ? dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameterLinear)) : nullptr;
        if (!parameter) {
            continue;
        }
        const EMCoord ap = child->getAnchorPoint();
        const EMExtent cs = child->getSize();
        float x = ap.x * cs.width;
        // Turns the wanted top edge into an anchor position. With a boundary of 100, a child 20
        // high and an anchor of 0.5, y is 90; a top margin of 5 makes it 85, the bottom edge lies
        // at 75, and a bottom margin of 5 leaves 70 as the next boundary.
        const float y = topBoundary - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearGravityRight: x = layoutSize.width - (1.0f - ap.x) * cs.width; break;
        // Centres the box whatever the anchor: in a width of 200, a child 50 wide goes to x 75
        // with an anchor of 0 and to x 100 with an anchor of 0.5.
        case LinearGravityCenterHorizontal: x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x); break;
        default: break;
        }
        const Margin& m = parameter->getMargin();
        child->setPosition(EMCoord(x + m.left, y - m.top));
        topBoundary = child->getBottomInParent() - m.bottom;
    }
}

// The same scheme from left to right: leftBoundary is the smallest x still free, and the vertical
// place comes from the gravity, with the top as the default.
void Layout::doLinearHorizontal()
{
    const EMExtent layoutSize = m_size;
    float leftBoundary = 0.0f;
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i));
        LinearLayoutParameter* parameter =
            child ? dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameterLinear)) : nullptr;
        if (!parameter) {
            continue;
        }
        const EMCoord ap = child->getAnchorPoint();
        const EMExtent cs = child->getSize();
        // With a boundary of 0, a child 50 wide and an anchor of 0.5, x is 25; a left margin of 10
        // makes it 35, the right edge lies at 60, and a right margin of 5 gives 65 as the next
        // boundary.
        const float x = leftBoundary + ap.x * cs.width;
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearGravityBottom: y = ap.y * cs.height; break;
        case LinearGravityCenterVertical: y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y); break;
        default: break;
        }
        const Margin& m = parameter->getMargin();
        child->setPosition(EMCoord(x + m.left, y - m.top));
        leftBoundary = child->getRightInParent() + m.right;
    }
}

namespace {
// Gives null for a null widget as well as for one without a relative parameter, so callers can
// pass the result of a cast straight in.
RelativeLayoutParameter* relativeParameterOf(Widget* widget)
{
    return widget ? dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameterRelative))
                  : nullptr;
}

bool alignIn(int align, std::initializer_list<int> set)
{
    for (int a : set) {
        if (a == align) {
            return true;
        }
    }
    return false;
}
} // namespace

// Places children in repeated passes, because a child may refer to a sibling that comes later in
// the array. If A stands right of B but comes first, the first pass skips A and places B, and the
// second places A.
void Layout::doRelative()
{
    const EMExtent layoutSize = m_size;
    const uint32_t count = m_widgetChildren->count();
    for (uint32_t i = 0; i < count; ++i) {
        if (RelativeLayoutParameter* p = relativeParameterOf(dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i)))) {
            // The marks are left over from the last layout; without the reset no child would be
            // placed again.
            p->setPlaced(false);
        }
    }
    // Counts children without a relative parameter too, so with such a child the loop ends through
    // the empty pass and not by reaching 0.
    int unplaced = int(count);
    while (unplaced > 0) {
        int placedThisPass = 0;
        for (uint32_t i = 0; i < count; ++i) {
            Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i));
            RelativeLayoutParameter* parameter = relativeParameterOf(child);
            if (!parameter || parameter->isPlaced()) {
                continue;
            }
            const int align = parameter->getAlign();
            Widget* relative = nullptr;
            RelativeLayoutParameter* rp = nullptr;
            if (!parameter->getRelativeToWidgetName().empty()) {
                // The name is looked up among the direct children of this layout; an unknown name
                // gives no reference widget, and the child is placed without waiting.
                relative = findChildByRelativeName(this, parameter->getRelativeToWidgetName().c_str());
                rp = relativeParameterOf(relative);
            }
            // Only aligns that refer to a sibling wait for it. A reference widget without a
            // relative parameter is never marked as placed, so it is used where it stands.
            if (align >= RelativeAlignAboveLeft && relative && rp && !rp->isPlaced()) {
                continue;
            }
            const EMCoord ap = child->getAnchorPoint();
            const EMExtent cs = child->getSize();
            const Margin& m = parameter->getMargin();
            const Margin n = rp ? rp->getMargin() : Margin();
            // The -1 stands for no reference parameter; it is not used as an align, since the
            // tests on rAlign are guarded by rp.
            const int rAlign = rp ? int(rp->getAlign()) : -1;
            const float W = layoutSize.width;
            const float H = layoutSize.height;
            // R's box in the layout (zero without R, so aligns 10-21 start from (0, 0)).
            float rl = 0.0f, rr = 0.0f, rb = 0.0f, rt = 0.0f, rw = 0.0f, rh = 0.0f;
            if (relative) {
                rl = relative->getLeftInParent();
                rr = relative->getRightInParent();
                rb = relative->getBottomInParent();
                rt = relative->getTopInParent();
                rw = relative->getSize().width;
                rh = relative->getSize().height;
            }
            float x = 0.0f, y = 0.0f;
            switch (align) {
            case RelativeAlignNone:
            // Cases that align to the layout itself work out the anchor position from its edges or
            // middle and then apply the margins of the sides they touch; a centred axis takes no
            // margin.
            case RelativeAlignParentTopLeft:
                x = ap.x * cs.width;
                y = H - (1.0f - ap.y) * cs.height;
                x += m.left;
                y -= m.top;
                break;
            case RelativeAlignParentTopCenterHorizontal:
                x = W / 2.0f - cs.width * (0.5f - ap.x);
                y = H - (1.0f - ap.y) * cs.height;
                y -= m.top;
                break;
            case RelativeAlignParentTopRight:
                x = W - (1.0f - ap.x) * cs.width;
                y = H - (1.0f - ap.y) * cs.height;
                x -= m.right;
                y -= m.top;
                break;
            case RelativeAlignParentLeftCenterVertical:
                x = ap.x * cs.width;
                y = H / 2.0f - cs.height * (0.5f - ap.y);
                x += m.left;
                break;
            case RelativeAlignCenterInParent:
                x = W / 2.0f - cs.width * (0.5f - ap.x);
                y = H / 2.0f - cs.height * (0.5f - ap.y);
                break;
            case RelativeAlignParentRightCenterVertical:
                x = W - (1.0f - ap.x) * cs.width;
                y = H / 2.0f - cs.height * (0.5f - ap.y);
                x -= m.right;
                break;
            case RelativeAlignParentLeftBottom:
                x = ap.x * cs.width;
                y = ap.y * cs.height;
                x += m.left;
                y += m.bottom;
                break;
            case RelativeAlignParentBottomCenterHorizontal:
                x = W / 2.0f - cs.width * (0.5f - ap.x);
                y = ap.y * cs.height;
                y += m.bottom;
                break;
            case RelativeAlignParentRightBottom:
                x = W - (1.0f - ap.x) * cs.width;
                y = ap.y * cs.height;
                x -= m.right;
                y += m.bottom;
                break;
            case RelativeAlignAboveLeft:
            case RelativeAlignAboveCenter:
            case RelativeAlignAboveRight:
                if (relative) {
                    // Rests the child's bottom edge on R's top edge: with rt at 60, a height of 20
                    // and an anchor of 0.5, y is 70. A bottom margin of 5 makes it 75, and a top
                    // margin of 3 on R makes it 78.
                    y = rt + ap.y * cs.height;
                    if (align == RelativeAlignAboveLeft) {
                        x = rl + ap.x * cs.width;
                    } else if (align == RelativeAlignAboveCenter) {
                        // Lines up the two middles: with rl at 40, rw at 60, a child 20 wide and
                        // an anchor of 0, x is 60, so the child spans 60 to 80 around the middle
                        // at 70.
                        x = rl + rw / 2.0f + ap.x * cs.width - cs.width / 2.0f;
                    } else {
                        x = rr - (1.0f - ap.x) * cs.width;
                    }
                }
                y += m.bottom;
                // R's own margin on the shared side is added as well, except when R's align is one
                // of those listed. The other three groups do the same with their own side and
                // list; the numbers are raw align values, so they depend on the order of the enum.
                if (rp && !alignIn(rAlign, { 0, 1, 2, 3 })) {
                    y += n.top;
                }
                if (align == RelativeAlignAboveLeft) {
                    x += m.left;
                } else if (align == RelativeAlignAboveRight) {
                    x -= m.right;
                }
                break;
            case RelativeAlignLeftOfTop:
            case RelativeAlignLeftOfCenter:
            case RelativeAlignLeftOfBottom:
                if (relative) {
                    // Puts the child's right edge on R's left edge: with rl at 100, a width of 40
                    // and an anchor of 0.5, x is 80, and a right margin of 5 moves it to 75.
                    x = rl - (1.0f - ap.x) * cs.width;
                    if (align == RelativeAlignLeftOfTop) {
                        y = rt - (1.0f - ap.y) * cs.height;
                    } else if (align == RelativeAlignLeftOfCenter) {
                        y = rb + rh / 2.0f + ap.y * cs.height - cs.height / 2.0f;
                    } else {
                        y = rb + ap.y * cs.height;
                    }
                }
                x -= m.right;
                if (rp && !alignIn(rAlign, { 0, 1, 4, 7 })) {
                    x -= n.left;
                }
                if (align == RelativeAlignLeftOfTop) {
                    y -= m.top;
                } else if (align == RelativeAlignLeftOfBottom) {
                    y += m.bottom;
                }
                break;
            case RelativeAlignRightOfTop:
            case RelativeAlignRightOfCenter:
            case RelativeAlignRightOfBottom:
                if (relative) {
                    // Puts the child's left edge on R's right edge: with rr at 150, a width of 40
                    // and an anchor of 0.5, x is 170, and a left margin of 5 moves it to 175.
                    x = rr + ap.x * cs.width;
                    if (align == RelativeAlignRightOfTop) {
                        y = rt - (1.0f - ap.y) * cs.height;
                    } else if (align == RelativeAlignRightOfCenter) {
                        y = rb + rh / 2.0f + ap.y * cs.height - cs.height / 2.0f;
                    } else {
                        y = rb + ap.y * cs.height;
                    }
                }
                x += m.left;
                if (rp && !alignIn(rAlign, { 3, 6, 9 })) {
                    x += n.right;
                }
                if (align == RelativeAlignRightOfTop) {
                    y -= m.top;
                } else if (align == RelativeAlignRightOfBottom) {
                    y += m.bottom;
                }
                break;
            case RelativeAlignBelowLeft:
            case RelativeAlignBelowCenter:
            case RelativeAlignBelowRight:
                if (relative) {
                    // Hangs the child's top edge from R's bottom edge: with rb at 50, a height of
                    // 20 and an anchor of 0.5, y is 40, and a top margin of 5 lowers it to 35.
                    y = rb - (1.0f - ap.y) * cs.height;
                    if (align == RelativeAlignBelowLeft) {
                        x = rl + ap.x * cs.width;
                    } else if (align == RelativeAlignBelowCenter) {
                        x = rl + rw / 2.0f + ap.x * cs.width - cs.width / 2.0f;
                    } else {
                        x = rr - (1.0f - ap.x) * cs.width;
                    }
                }
                y -= m.top;
                if (rp && !alignIn(rAlign, { 7, 8, 9 })) {
                    y -= n.bottom;
                }
                if (align == RelativeAlignBelowLeft) {
                    x += m.left;
                } else if (align == RelativeAlignBelowRight) {
                    x -= m.right;
                }
                break;
            default: break; // an unknown align: (0, 0), no margin
            }
            child->setPosition(EMCoord(x, y));
            // Marked only after setPosition, so that siblings waiting for this child read its new
            // edges, even later in the same pass.
            parameter->setPlaced(true);
            --unplaced;
            ++placedThisPass;
        }
        // A cycle of references, or children without a relative parameter, would never be placed:
        // a pass that places nothing ends the layout, leaving the rest where they are.
        if (placedThisPass == 0) {
            break;
        }
    }
}

// ---- cloning ----

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::cloneChildrenFrom(Widget* model)
{
    Widget::cloneChildrenFrom(model);
}

// Replays the model's settings through the setters, so the nodes are built for this layout and not
// shared. A model that is not a Layout changes nothing.
void Layout::copyOwnProperties(Widget* widget)
{
    Layout* model = dynamic_cast<Layout*>(widget);
    if (!model) {
        return;
    }
    // Comes before the file so that the image is loaded into the right class of sprite; the other
    // way round it would be loaded, dropped and loaded again.
    setBackGroundImageScale9Enabled(model->m_backGroundScale9Enabled);
    setBackGroundImage(model->m_backGroundImageFileName.c_str(), model->m_bgImageTexType);
    setBackGroundImageCapInsets(model->m_backGroundImageCapInsets);
    setBackGroundColorType(model->m_colorType);
    setBackGroundColor(model->m_color);
    setBackGroundColor(model->m_startColor, model->m_endColor);
    setBackGroundColorOpacity(model->m_opacity);
    setBackGroundColorVector(model->m_alongVector);
    setLayoutType(model->getLayoutType());
    setClippingEnabled(model->m_clippingEnabled);
    // Setting the type after the flag works because setClippingType turns clipping off and on
    // again around the change.
    setClippingType(model->m_clippingType);
}

// ---- lookups ----

Widget* findChildByRelativeName(Widget* root, const char* name)
{
    if (!root || !name) {
        return nullptr;
    }
    EMArray* children = root->getChildren();
    // Looks at direct children only and gives the first match, so of two siblings with the same
    // relative name the earlier one is used.
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        Widget* child = dynamic_cast<Widget*>(children->objectAtIndex(i));
        RelativeLayoutParameter* parameter = relativeParameterOf(child);
        if (parameter && parameter->getRelativeName() == name) {
            return child;
        }
    }
    return nullptr;
}

// Searches depth first and counts the root itself, so with a repeated tag the first widget on that
// path wins.
Widget* findWidgetByActionTag(Widget* root, int tag)
{
    if (!root) {
        return nullptr;
    }
    if (root->getActionTag() == tag) {
        return root;
    }
    EMArray* children = root->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        // A child that is not a widget becomes null in the cast, and the check at the top ends
        // that branch; widgets below such a node are not found.
        if (Widget* found = findWidgetByActionTag(dynamic_cast<Widget*>(children->objectAtIndex(i)), tag)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace gui
NS_EM_END
