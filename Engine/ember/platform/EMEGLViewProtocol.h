// The engine's side of the drawing surface: frame size, design resolution and scales, the mapping
// of viewport and scissor from design points to surface pixels, and the process-wide table of five
// touch slots that turns the platform's touch identities into engine touches for the touch delegate.
// Main thread only; the touch table is shared by all views without locking.
#pragma once

#include "EMGeometry.h"

#include <cstdint>

NS_EM_BEGIN

class EGLTouchDelegate;

enum ResolutionPolicy {
    kResolutionExactFit = 0,
    kResolutionNoBorder = 1,
    kResolutionShowAll = 2,
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

class EMEGLViewProtocol
{
public:
    EMEGLViewProtocol() = default;
    virtual ~EMEGLViewProtocol() {}

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const EMExtent& getFrameSize() const { return m_obScreenSize; }
    virtual void setFrameSize(float width, float height);
    virtual EMExtent getVisibleSize() const;
    virtual EMCoord getVisibleOrigin() const;
    virtual const EMExtent& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    virtual void setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual EMBounds getScissorRect();
    virtual void setViewName(const char* viewName);
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);

    // Touch entry points of the platform view: identities are the platform's (unique while the finger is
    // down), positions surface pixels with the origin at the top left.
    virtual void handleTouchesBegin(int num, int32_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int32_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int32_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int32_t ids[], float xs[], float ys[]);

    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }
    const EMBounds& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    const char* getViewName() const { return m_szViewName; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // The number of touch slots in use (tests and diagnostics).
    static unsigned int getUsedTouchSlotCount();

protected:
    // End and cancel share the scan; `cancel` picks the delegate's entry point.
    void handleTouchesEndOrCancel(bool cancel, int num, int32_t ids[], float xs[], float ys[]);

    EGLTouchDelegate* m_pDelegate = nullptr;
    EMExtent m_obScreenSize;
    EMExtent m_obDesignResolutionSize;
    EMBounds m_obViewPortRect;
    char m_szViewName[51] = { 0 };
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;
};

NS_EM_END
