// Draws its children only where a stencil node draws (or, inverted, only where it does not), using one
// bit of the GL stencil buffer per nesting level. The stencil is never a child and never reaches the
// colour buffer. Main thread only: the layer counter and the stencil bit count are process-wide.
#pragma once

#include "EMNode.h"

NS_EM_BEGIN

class EMClippingNode : public EMNode
{
public:
    EMClippingNode() {}
    ~EMClippingNode() override;

    static EMClippingNode* create();
    static EMClippingNode* create(EMNode* stencil);

    bool init() override;
    virtual bool initWithStencil(EMNode* stencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    EMNode* getStencil() const { return m_stencil; }
    void setStencil(EMNode* stencil);
    float getAlphaThreshold() const { return m_alphaThreshold; }
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }

    // The nesting depth of clipping-node visits under way; -1 between frames.
    static int currentStencilLayer();

private:
    EMNode* m_stencil = nullptr;
    float m_alphaThreshold = 0.0f;
    bool m_inverted = false;
};

NS_EM_END
