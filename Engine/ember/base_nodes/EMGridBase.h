// The hooks of a grid effect wrapped around a node's drawing: while its active flag is set, the
// node's visit renders the node and its subtree through beforeDraw/afterDraw, and blit draws the
// result. No operation of this client creates a grid. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMNode;

class EMGridBase : public EMObject
{
public:
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    virtual void beforeDraw() {}
    virtual void afterDraw(EMNode* target) { blit(); }
    // Draws the grid's texture.
    virtual void blit() = 0;

protected:
    bool m_active = false;
};

NS_EM_END
