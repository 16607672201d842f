// The base of the GUI widget set: a colour-and-opacity node with an enabled flag, a bright style that
// drives its subclasses' looks, a one-touch state machine raising four touch events to one listener,
// a size and a position that may follow the parent's size in percent, widget children kept apart from
// the renderer nodes that draw them, layout parameters for the parent container, and cloning.
// The widget itself draws nothing. Main thread only.
#pragma once

#include <string>

#include "EMNodeRGBA.h"

NS_EM_BEGIN

class EMDictionary;
class EMTouch;

namespace gui {

class LayoutParameter;

enum BrightStyle {
    BrightStyleNone = -1,
    BrightStyleNormal = 0,
    BrightStyleHighlight = 1,
};

enum WidgetType {
    WidgetTypeWidget = 0,
    WidgetTypeContainer = 1,
};

enum SizeType {
    SizeTypeAbsolute = 0,
    SizeTypePercent = 1,
};

enum PositionType {
    PositionTypeAbsolute = 0,
    PositionTypePercent = 1,
};

enum TouchEventType {
    TouchEventBegan = 0,
    TouchEventMoved = 1,
    TouchEventEnded = 2,
    TouchEventCanceled = 3,
};

// Where a widget's image comes from.
enum TextureResType {
    TextureResLocal = 0,      // an image file
    TextureResSpriteFrame = 1 // a name in the sprite-frame cache
};

typedef void (EMObject::*SEL_TouchEvent)(EMObject* sender, TouchEventType type);
#define toucheventselector(_SELECTOR) static_cast<ember::gui::SEL_TouchEvent>(&_SELECTOR)

class Widget : public EMNodeRGBA
{
public:
    Widget();
    ~Widget() override;

    static Widget* create();
    bool init() override;

    virtual void setEnabled(bool enabled);
    virtual void setTouchEnabled(bool enabled);
    // The first widget child with the name.
    virtual Widget* getChildByName(const char* name);
    virtual void addNode(EMNode* node);
    virtual void addNode(EMNode* node, int zOrder);
    virtual void addNode(EMNode* node, int zOrder, int tag);
    virtual EMNode* getNodeByTag(int tag);
    virtual EMArray* getNodes();
    virtual void removeNode(EMNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();
    virtual void setFlipX(bool flipX) {}
    virtual bool isFlipX() { return false; }
    virtual void setFlipY(bool flipY) {}
    virtual bool isFlipY() { return false; }
    // A widget child's touch step (state is a TouchEventType, point in world coordinates); the base
    // passes it on to its own widget parent, so it climbs to the root.
    virtual void onChildTouch(int state, Widget* sender, const EMCoord& point);
    virtual void setSize(const EMExtent& size);
    virtual void setSizePercent(const EMCoord& percent);
    virtual bool hitTest(const EMCoord& point);
    virtual bool onTouchBegan(EMTouch* touch);
    virtual void onTouchMoved(EMTouch* touch);
    virtual void onTouchEnded(EMTouch* touch);
    virtual void onTouchCancelled(EMTouch* touch);
    virtual void setIgnoreSize(bool ignore);
    virtual EMNode* getVirtualRenderer();
    virtual std::string getDescription() const;
    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onStateNormal() {}
    virtual void onStatePressed() {}
    virtual void onStateDisabled() {}
    virtual Widget* createCloneInstance();
    virtual void copyOwnProperties(Widget* model) {}
    virtual void cloneChildrenFrom(Widget* model);

    // Node operations.
    using EMNode::setPosition;
    void setPosition(const EMCoord& position) override;
    // The widget size: only a container gives the node its content size.
    const EMExtent& getContentSize() const override { return m_size; }
    void addChild(EMNode* child) override;
    void addChild(EMNode* child, int zOrder) override;
    void addChild(EMNode* child, int zOrder, int tag) override;
    EMNode* getChildByTag(int tag) override;
    EMArray* getChildren() override;
    uint32_t getChildrenCount() const override;
    void removeFromParent() override;
    void removeFromParentAndCleanup(bool cleanup) override;
    using EMNode::removeChild;
    void removeChild(EMNode* child, bool cleanup) override;
    using EMNode::removeChildByTag;
    void removeChildByTag(int tag, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;

    bool isEnabled() const { return m_enabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return m_brightStyle; }
    void setFocused(bool focused);
    bool isFocused() const { return m_focus; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Whether the touch in progress began on this widget.
    bool isHit() const { return m_hit; }

    const EMCoord& getTouchStartPos() const { return m_touchStartPos; }
    const EMCoord& getTouchMovePos() const { return m_touchMovePos; }
    const EMCoord& getTouchEndPos() const { return m_touchEndPos; }

    // The one listener; events reach it only while both are set. The target is not retained.
    void addTouchEventListener(EMObject* target, SEL_TouchEvent selector);

    void setName(const char* name) { m_name = name ? name : ""; }
    const std::string& getName() const { return m_name; }
    WidgetType getWidgetType() const { return m_widgetType; }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }

    const EMExtent& getSize() const { return m_size; }
    const EMExtent& getCustomSize() const { return m_customSize; }
    bool isIgnoreSize() const { return m_ignoreSize; }
    void setSizeType(SizeType type) { m_sizeType = type; }
    SizeType getSizeType() const { return m_sizeType; }
    const EMCoord& getSizePercent() const { return m_sizePercent; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    void setPositionPercent(const EMCoord& percent);
    const EMCoord& getPositionPercent() const { return m_positionPercent; }

    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();

    // The parent node when it is a widget.
    Widget* getWidgetParent();
    // Whether every clipping layout above the widget contains the point (world coordinates).
    bool isInsideClippingParents(const EMCoord& point);
    bool isAffectedByClipping() const { return m_affectByClipping; }
    // Follows the parent's size per the size and position types.
    void updateSizeAndPosition();

    // Null is ignored; one parameter per type, a later one replacing the earlier.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(int type);

    // A new widget of the same class with this one's properties and cloned widget children
    // (not its layout parameters nor its listener); autoreleased.
    Widget* clone();
    void copyProperties(Widget* model);

protected:
    // The size of the widget parent, or the content size of a plain parent node.
    EMExtent parentSize();
    void raiseTouchEvent(TouchEventType type);
    // A nine-slice widget always has its own size. Turning nine-slice on saves the ignore-size flag
    // in savedIgnore and clears it (keepShownSize: a size-ignoring widget keeps the size it shows);
    // turning it off gives the saved flag back through the widget's own setIgnoreSize.
    void switchScale9IgnoreSize(bool scale9, bool keepShownSize, bool& savedIgnore);
    // setIgnoreSize of a widget that can render nine-slice: refused while it does, else stored and saved.
    void setIgnoreSizeUnlessScale9(bool scale9, bool ignore, bool& savedIgnore);

    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_focus = false;
    BrightStyle m_brightStyle = BrightStyleNone;
    EMCoord m_touchStartPos;
    EMCoord m_touchMovePos;
    EMCoord m_touchEndPos;
    EMObject* m_touchEventListener = nullptr;
    SEL_TouchEvent m_touchEventSelector = nullptr;
    std::string m_name = "default";
    WidgetType m_widgetType = WidgetTypeWidget;
    int m_actionTag = 0;
    EMExtent m_size;
    EMExtent m_customSize;
    bool m_ignoreSize = false;
    bool m_affectByClipping = false;
    SizeType m_sizeType = SizeTypeAbsolute;
    EMCoord m_sizePercent;
    PositionType m_positionType = PositionTypeAbsolute;
    EMCoord m_positionPercent;
    bool m_reorderWidgetChildDirty = true;
    bool m_hit = false;
    EMArray* m_widgetChildren = nullptr;
    EMDictionary* m_layoutParameterDictionary = nullptr;
    EMArray* m_nodes = nullptr;
};

} // namespace gui
NS_EM_END
