// The hooks of a grid effect wrapped around a node's drawing: while its active flag is set, the
// node's visit renders the node and its subtree into the grid's texture (beforeDraw/afterDraw),
// and blit draws that texture. No operation of this client creates a grid; a concrete grid gives
// blit its meaning. Main thread only, with the GL context current.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMGrabber;
class EMNode;
class EMTexture2D;

class EMGridBase : public EMObject
{
public:
    EMGridBase() {}
    ~EMGridBase() override;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    EMTexture2D* getTexture() const { return m_texture; }
    void setTexture(EMTexture2D* texture);
    EMGrabber* getGrabber() const { return m_grabber; }
    void setGrabber(EMGrabber* grabber);

    // Viewport over the window in pixels, an orthographic projection over it, identity model-view.
    void set2DProjection();
    // Saves the director's projection and starts rendering into the grid's texture.
    virtual void beforeDraw();
    // Ends the rendering, restores the director's projection and draws the texture.
    virtual void afterDraw(EMNode* target);
    virtual void blit() = 0;

protected:
    bool m_active = false;
    // Both retained.
    EMTexture2D* m_texture = nullptr;
    EMGrabber* m_grabber = nullptr;
    int m_directorProjection = 0;
};

NS_EM_END
