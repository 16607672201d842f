// A full-screen node that can take touches, accelerometer readings and the back and menu keys; its
// registrations exist only while it runs (entering registers what is enabled, leaving removes it).
// EMLayerRGBA adds colour and opacity as EMNodeRGBA has them; it is the base of the colour layer.
// Main thread only.
#pragma once

#include "EMAccelerometerDelegate.h"
#include "EMKeypadDelegate.h"
#include "EMNode.h"
#include "EMRGBAProtocol.h"
#include "EMTouchDelegate.h"

NS_EM_BEGIN

class EMScriptHandlerEntry;
class EMTouchScriptHandlerEntry;

// Chooses how registerWithTouchDispatcher() signs the layer up, and so which callbacks it
// receives.
enum emTouchesMode {
    // Touches arrive as sets, through the emTouches callbacks.
    emTouchesAllAtOnce = 0,
    // Touches arrive singly, through the emTouch callbacks, beginning with emTouchBegan().
    emTouchesOneByOne = 1,
};

class EMLayer : public EMNode, public EMTouchDelegate, public EMAccelerometerDelegate, public EMKeypadDelegate
{
public:
    EMLayer();
    ~EMLayer() override;

    static EMLayer* create();
    // False without a director; otherwise fills the director's window.
    bool init() override;

    // Overrides must call the base version of these three, or registrations are missed on entry or
    // outlive the layer's time on screen.
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // The return value says whether the layer claims the touch; the base version claims every one.
    bool emTouchBegan(EMTouch* touch, EMEvent* event) override;
    void emTouchMoved(EMTouch* touch, EMEvent* event) override {}
    void emTouchEnded(EMTouch* touch, EMEvent* event) override {}
    void emTouchCancelled(EMTouch* touch, EMEvent* event) override {}
    void emTouchesBegan(EMSet* touches, EMEvent* event) override {}
    void emTouchesMoved(EMSet* touches, EMEvent* event) override {}
    void emTouchesEnded(EMSet* touches, EMEvent* event) override {}
    void emTouchesCancelled(EMSet* touches, EMEvent* event) override {}
    void didAccelerate(EMAcceleration* accelerationValue) override {}

    // One-by-one mode: a swallowing targeted delegate at the touch priority; all-at-once: a standard
    // delegate at priority 0.
    virtual void registerWithTouchDispatcher();
    // Only stores an entry describing the handler, replacing an earlier one; it does not register
    // the layer with the dispatcher.
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches = false, int priority = INT32_MIN,
                                            bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    // May be called before the layer runs: the wish is kept and carried out on entry. Setting the
    // current value again does nothing.
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(emTouchesMode mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    // Matters in one-by-one mode only, because the all-at-once registration passes 0 whatever is
    // set here.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Call it once the layer runs with the accelerometer enabled.
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // Null when no handler is registered. The layer keeps its reference, so a caller that stores
    // the pointer must retain it.
    EMTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }

protected:
    // These flags record what is wanted, not what is registered: a layer that is not running can
    // have them set with no registration behind them.
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    // Holds a reference, released on unregistering, on replacement or in the destructor.
    EMTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;
    EMScriptHandlerEntry* m_pScriptKeypadHandlerEntry = nullptr;
    EMScriptHandlerEntry* m_pScriptAccelerateHandlerEntry = nullptr;
    int m_nTouchPriority = 0;
    emTouchesMode m_eTouchMode = emTouchesAllAtOnce;
};

class EMLayerRGBA : public EMLayer, public EMRGBAProtocol
{
public:
    EMLayerRGBA() = default;
    ~EMLayerRGBA() override = default;

    bool init() override;

    // Gives the value set by the owner; the one including the parent's share is
    // getDisplayedOpacity().
    unsigned char getOpacity() override { return m_realOpacity; }
    unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_cascadeOpacityEnabled; }
    // Stores the flag without recomputing anything: the displayed values change at the next
    // setOpacity() or update from the parent.
    void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }

    const emRgb8& getColor() override { return m_realColor; }
    const emRgb8& getDisplayedColor() override { return m_displayedColor; }
    void setColor(const emRgb8& color) override;
    // Called with the parent's displayed colour. The real colour stays as it was, so getColor()
    // still returns what was set.
    void updateDisplayedColor(const emRgb8& parentColor) override;
    bool isCascadeColorEnabled() override { return m_cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }

    // Ignored: colour is never scaled by opacity here, and the getter accordingly reports false.
    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    // The displayed values are derived from the real ones and are overwritten on each update, so
    // lasting changes go through the setters.
    unsigned char m_displayedOpacity = 255;
    unsigned char m_realOpacity = 255;
    emRgb8 m_displayedColor = emWHITE;
    emRgb8 m_realColor = emWHITE;
    bool m_cascadeOpacityEnabled = false;
    bool m_cascadeColorEnabled = false;
};

NS_EM_END
