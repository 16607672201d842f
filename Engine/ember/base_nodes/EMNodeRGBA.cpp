/*
 * Computes the displayed opacity and colour of tinted nodes from their own values and what the
 * parent passes down. A setter stores the own value and, if the node cascades, asks the parent for
 * its displayed value, multiplies the two and pushes the product to the children, each of which
 * repeats the step with its own flag. The recursive setters at the end overwrite own values
 * throughout a subtree instead.
 */
#include "EMNodeRGBA.h"

NS_EM_BEGIN

namespace {
// The integer part of own × parent / 255, in double precision.
inline unsigned char channelProduct(unsigned char own, unsigned char parent)
{
    // The product is at most 65025, so it fits an int, and the cast drops the fraction: 128 × 128
    // / 255 = 64.25 gives 64. A parent value of 255 leaves the own value unchanged.
    return static_cast<unsigned char>(own * parent / 255.0);
}
}

unsigned char emInheritedOpacity(EMNode* parent)
{
    // The cast yields null for a null parent as well as for an untinted one, so a root node
    // inherits 255.
    EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeOpacityEnabled() ? rgba->getDisplayedOpacity() : 255;
}

emRgb8 emInheritedColor(EMNode* parent)
{
    EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeColorEnabled() ? rgba->getDisplayedColor() : emWHITE;
}

unsigned char emTintOpacity(unsigned char own, unsigned char parent)
{
    return channelProduct(own, parent);
}

emRgb8 emTintColor(const emRgb8& own, const emRgb8& parent)
{
    emRgb8 out = own;
    out.r = channelProduct(own.r, parent.r);
    out.g = channelProduct(own.g, parent.g);
    out.b = channelProduct(own.b, parent.b);
    return out;
}

void emCascadeOpacityToChildren(EMNode* node, unsigned char displayed)
{
    EMArray* children = node->getNodeChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        // A child without the protocol is skipped along with its subtree, so tinted nodes below it
        // get no update from here.
        if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(children->objectAtIndex(i))) {
            child->updateDisplayedOpacity(displayed);
        }
    }
}

void emCascadeColorToChildren(EMNode* node, const emRgb8& displayed)
{
    EMArray* children = node->getNodeChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(children->objectAtIndex(i))) {
            child->updateDisplayedColor(displayed);
        }
    }
}

EMNodeRGBA* EMNodeRGBA::create()
{
    EMNodeRGBA* node = new EMNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool EMNodeRGBA::init()
{
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = emWHITE;
    m_cascadeOpacityEnabled = m_cascadeColorEnabled = false;
    return true;
}

void EMNodeRGBA::setOpacity(unsigned char opacity)
{
    // Without the cascade flag this is final: the parent is not consulted and the children are not
    // told.
    m_displayedOpacity = m_realOpacity = opacity;
    if (m_cascadeOpacityEnabled) {
        updateDisplayedOpacity(emInheritedOpacity(m_parent));
    }
}

void EMNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Starts from the own value, not the last displayed one, so repeated updates do not darken the
    // node further.
    m_displayedOpacity = emTintOpacity(m_realOpacity, parentOpacity);
    if (m_cascadeOpacityEnabled) {
        emCascadeOpacityToChildren(this, m_displayedOpacity);
    }
}

void EMNodeRGBA::setColor(const emRgb8& color)
{
    m_displayedColor = m_realColor = color;
    if (m_cascadeColorEnabled) {
        updateDisplayedColor(emInheritedColor(m_parent));
    }
}

void EMNodeRGBA::updateDisplayedColor(const emRgb8& parentColor)
{
    m_displayedColor = emTintColor(m_realColor, parentColor);
    if (m_cascadeColorEnabled) {
        emCascadeColorToChildren(this, m_displayedColor);
    }
}

void emSetOpacityRecursively(EMNode* node, unsigned char opacity)
{
    if (!node) {
        return;
    }
    if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(node)) {
        rgba->setOpacity(opacity);
    }
    EMArray* children = node->getNodeChildren();
    if (!children || children->count() == 0) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(children->objectAtIndex(i));
        if (!child) {
            break;
        }
        emSetOpacityRecursively(child, opacity);
        // The repeat matters for a cascading child: its descendants have just reset their
        // displayed values, and this call tints them again. With opacity 128 and a child displayed
        // at 128, a non-cascading grandchild goes from 128 to 64.
        if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(child)) {
            rgba->setOpacity(opacity);
        }
    }
}

void emSetColorRecursively(EMNode* node, const emRgb8& color)
{
    if (!node) {
        return;
    }
    if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(node)) {
        rgba->setColor(color);
    }
    EMArray* children = node->getNodeChildren();
    if (!children || children->count() == 0) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(children->objectAtIndex(i));
        // A null entry ends the walk, leaving later siblings untouched.
        if (!child) {
            break;
        }
        emSetColorRecursively(child, color);
        // Repeated after the subtree for the same reason as in emSetOpacityRecursively, here per
        // channel.
        if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(child)) {
            rgba->setColor(color);
        }
    }
}

NS_EM_END
