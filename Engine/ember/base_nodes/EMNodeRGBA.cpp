#include "EMNodeRGBA.h"

NS_EM_BEGIN

namespace {
// The integer part of own × parent / 255, in double precision.
inline unsigned char channelProduct(unsigned char own, unsigned char parent)
{
    return static_cast<unsigned char>(own * parent / 255.0);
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
    m_displayedOpacity = m_realOpacity = opacity;
    if (m_cascadeOpacityEnabled) {
        unsigned char parentOpacity = 255;
        EMRGBAProtocol* parent = dynamic_cast<EMRGBAProtocol*>(m_parent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void EMNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    m_displayedOpacity = channelProduct(m_realOpacity, parentOpacity);
    if (m_cascadeOpacityEnabled && m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(m_children->objectAtIndex(i))) {
                child->updateDisplayedOpacity(m_displayedOpacity);
            }
        }
    }
}

void EMNodeRGBA::setColor(const emRgb8& color)
{
    m_displayedColor = m_realColor = color;
    if (m_cascadeColorEnabled) {
        emRgb8 parentColor = emWHITE;
        EMRGBAProtocol* parent = dynamic_cast<EMRGBAProtocol*>(m_parent);
        if (parent && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void EMNodeRGBA::updateDisplayedColor(const emRgb8& parentColor)
{
    m_displayedColor.r = channelProduct(m_realColor.r, parentColor.r);
    m_displayedColor.g = channelProduct(m_realColor.g, parentColor.g);
    m_displayedColor.b = channelProduct(m_realColor.b, parentColor.b);
    if (m_cascadeColorEnabled && m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(m_children->objectAtIndex(i))) {
                child->updateDisplayedColor(m_displayedColor);
            }
        }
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
    EMArray* children = node->getChildren();
    if (!children || children->count() == 0) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(children->objectAtIndex(i));
        if (!child) {
            break;
        }
        emSetOpacityRecursively(child, opacity);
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
    EMArray* children = node->getChildren();
    if (!children || children->count() == 0) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(children->objectAtIndex(i));
        if (!child) {
            break;
        }
        emSetColorRecursively(child, color);
        if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(child)) {
            rgba->setColor(color);
        }
    }
}

NS_EM_END
