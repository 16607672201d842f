// The node with a colour and an opacity: the base of the engine's tinted nodes (sprites, atlas
// nodes, progress timers). Main thread only.
#pragma once

#include "EMNode.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN

class EMNodeRGBA : public EMNode, public EMRGBAProtocol
{
public:
    EMNodeRGBA() {}
    ~EMNodeRGBA() override {}

    static EMNodeRGBA* create();
    bool init() override;

    unsigned char getOpacity() override { return m_realOpacity; }
    unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override { m_cascadeOpacityEnabled = cascadeOpacityEnabled; }

    const emRgb8& getColor() override { return m_realColor; }
    const emRgb8& getDisplayedColor() override { return m_displayedColor; }
    void setColor(const emRgb8& color) override;
    void updateDisplayedColor(const emRgb8& parentColor) override;
    bool isCascadeColorEnabled() override { return m_cascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override { m_cascadeColorEnabled = cascadeColorEnabled; }

    // Drawing subclasses give these a meaning.
    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    unsigned char m_displayedOpacity = 255;
    unsigned char m_realOpacity = 255;
    emRgb8 m_displayedColor = emWHITE;
    emRgb8 m_realColor = emWHITE;
    bool m_cascadeColorEnabled = false;
    bool m_cascadeOpacityEnabled = false;
};

// The cascading rules every tinted node kind shares (EMNodeRGBA, EMLayerRGBA): what a node inherits
// from its parent (white and 255 unless the parent cascades) and how its displayed value reaches
// the children that take one.
unsigned char emInheritedOpacity(EMNode* parent);
emRgb8 emInheritedColor(EMNode* parent);
unsigned char emTintOpacity(unsigned char own, unsigned char parent);
emRgb8 emTintColor(const emRgb8& own, const emRgb8& parent);
void emCascadeOpacityToChildren(EMNode* node, unsigned char displayed);
void emCascadeColorToChildren(EMNode* node, const emRgb8& displayed);

// One opacity (or colour) on the node and every node below it, whatever the cascade flags.
void emSetOpacityRecursively(EMNode* node, unsigned char opacity);
void emSetColorRecursively(EMNode* node, const emRgb8& color);

NS_EM_END
