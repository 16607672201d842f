/*
 * Runs a check box as five sprites that are all always present, with state shown by switching
 * their visibility. Loading goes through loadSlot, which records the source, fills the sprite and
 * fits it to the widget. A touch released while the box has focus flips m_isSelected, which the
 * state handlers then read to decide whether a cross shows. initRenderer must have filled
 * m_renderers before images are loaded or the state is set.
 */
#include "UICheckBox.h"

#include "EMSprite.h"
#include "EMTouch.h"

NS_EM_BEGIN
namespace gui {

CheckBox::~CheckBox()
{
    m_checkBoxEventListener = nullptr;
    m_checkBoxEventSelector = nullptr;
}

CheckBox* CheckBox::create()
{
    CheckBox* box = new CheckBox();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool CheckBox::init()
{
    if (!Widget::init()) {
        return false;
    }
    // Touches the cross sprite, so the renderers must exist by the time Widget::init returns.
    setSelectedState(false);
    return true;
}

void CheckBox::initRenderer()
{
    for (int i = 0; i < 5; ++i) {
        m_renderers[i] = EMSprite::create();
        // All five share the same order value, so the order of adding decides the stacking: the
        // cross lies over both boxes, and the disabled cross over the disabled box.
        EMNodeRGBA::addChild(m_renderers[i], -1, -1);
    }
}

void CheckBox::loadTextures(const char* box, const char* boxSelected, const char* cross, const char* boxDisabled,
                            const char* crossDisabled, TextureResType type)
{
    loadTextureBackGround(box, type);
    loadTextureBackGroundSelected(boxSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(boxDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const char* file, TextureResType type)
{
    loadSlot(SlotBox, file, type);
}

void CheckBox::loadTextureBackGroundSelected(const char* file, TextureResType type)
{
    loadSlot(SlotBoxSelected, file, type);
}

void CheckBox::loadTextureFrontCross(const char* file, TextureResType type)
{
    loadSlot(SlotCross, file, type);
}

void CheckBox::loadTextureBackGroundDisabled(const char* file, TextureResType type)
{
    loadSlot(SlotBoxDisabled, file, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* file, TextureResType type)
{
    loadSlot(SlotCrossDisabled, file, type);
}

void CheckBox::loadSlot(Slot slot, const char* file, TextureResType type)
{
    // A null or empty name keeps the slot's present image; copyOwnProperties relies on this for
    // slots its model never loaded.
    if (!file || !*file) {
        return;
    }
    m_files[slot] = file;
    m_types[slot] = type;
    EMSprite* r = m_renderers[slot];
    if (type == TextureResSpriteFrame) {
        r->initWithSpriteFrameName(file);
    } else {
        r->initWithFile(file);
    }
    // Pushes the widget's present colour, opacity and anchor onto the sprites again after the
    // load.
    setColor(getColor());
    setOpacity(getOpacity());
    setAnchorPoint(getAnchorPoint());
    fitSlot(slot);
}

void CheckBox::setSelectedState(bool selected)
{
    if (selected == m_isSelected) {
        return;
    }
    m_isSelected = selected;
    m_renderers[SlotCross]->setVisible(selected);
}

void CheckBox::addEventListenerCheckBox(EMObject* target, SEL_SelectedStateEvent selector)
{
    m_checkBoxEventListener = target;
    m_checkBoxEventSelector = selector;
}

void CheckBox::onTouchEnded(EMTouch* touch)
{
    // Taken first because the parent is told this position at the end, whether or not the box had
    // focus.
    m_touchEndPos = touch->getLocation();
    // A release away from the box raises nothing and leaves the state.
    if (m_focus) {
        // Touch listeners hear of the release before the state flips and still read the old one.
        // The selection listener is called after the flip and gets the new one.
        raiseTouchEvent(TouchEventEnded);
        setSelectedState(!m_isSelected);
        if (m_checkBoxEventListener && m_checkBoxEventSelector) {
            (m_checkBoxEventListener->*m_checkBoxEventSelector)(
                this, m_isSelected ? CheckBoxStateEventSelected : CheckBoxStateEventUnselected);
        }
    }
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(TouchEventEnded, this, m_touchEndPos);
    }
}

// Stretches each image over the whole widget, the cross included: a 40 by 40 image in a 60 by 20
// box gets scales 1.5 and 0.5. When the size is ignored, only the box image sets the widget size.
void CheckBox::fitSlot(Slot slot)
{
    EMSprite* r = m_renderers[slot];
    const EMExtent ts = r->getContentSize();
    if (m_ignoreSize) {
        r->setScale(1.0f);
        if (slot == SlotBox) {
            m_size = ts;
        }
    } else if (ts.width <= 0.0f || ts.height <= 0.0f) {
        r->setScale(1.0f);
    } else {
        r->setScaleX(m_size.width / ts.width);
        r->setScaleY(m_size.height / ts.height);
    }
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    // The size can change before initRenderer has run. The first sprite stands for all, as they
    // are made in one loop.
    if (!m_renderers[0]) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        fitSlot(Slot(i));
    }
}

// The cross follows the selected state in the normal and pressed looks; the disabled look has its own.
void CheckBox::onStateNormal()
{
    m_renderers[SlotBox]->setVisible(true);
    m_renderers[SlotBoxSelected]->setVisible(false);
    m_renderers[SlotBoxDisabled]->setVisible(false);
    m_renderers[SlotCrossDisabled]->setVisible(false);
    m_renderers[SlotCross]->setVisible(m_isSelected);
}

void CheckBox::onStatePressed()
{
    m_renderers[SlotBox]->setVisible(false);
    m_renderers[SlotBoxSelected]->setVisible(true);
    m_renderers[SlotBoxDisabled]->setVisible(false);
    m_renderers[SlotCrossDisabled]->setVisible(false);
    m_renderers[SlotCross]->setVisible(m_isSelected);
}

void CheckBox::onStateDisabled()
{
    m_renderers[SlotBox]->setVisible(false);
    m_renderers[SlotBoxSelected]->setVisible(false);
    // The normal cross is hidden whatever the state; the disabled cross takes over showing it.
    m_renderers[SlotCross]->setVisible(false);
    m_renderers[SlotBoxDisabled]->setVisible(true);
    m_renderers[SlotCrossDisabled]->setVisible(m_isSelected);
}

void CheckBox::setFlipX(bool flipX)
{
    for (EMSprite* r : m_renderers) {
        r->setFlipX(flipX);
    }
}

void CheckBox::setFlipY(bool flipY)
{
    for (EMSprite* r : m_renderers) {
        r->setFlipY(flipY);
    }
}

bool CheckBox::isFlipX()
{
    // Any slot would answer the same, since setFlipX treats all five alike; the box stands for
    // them.
    return m_renderers[SlotBox]->isFlipX();
}

bool CheckBox::isFlipY()
{
    return m_renderers[SlotBox]->isFlipY();
}

void CheckBox::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    for (EMSprite* r : m_renderers) {
        if (r) {
            r->setAnchorPoint(point);
        }
    }
}

const EMExtent& CheckBox::getContentSize() const
{
    // The box image's unstretched size, or the widget size while there are no sprites yet.
    return m_renderers[SlotBox] ? m_renderers[SlotBox]->getContentSize() : m_size;
}

EMNode* CheckBox::getVirtualRenderer()
{
    // Answers the box sprite in every state, even when the pressed or disabled look hides it.
    return m_renderers[SlotBox];
}

void CheckBox::copyOwnProperties(Widget* widget)
{
    CheckBox* model = dynamic_cast<CheckBox*>(widget);
    if (!model) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        loadSlot(Slot(i), model->m_files[i].c_str(), model->m_types[i]);
    }
    // Takes over the state without raising a selection event. The listener is not copied here.
    setSelectedState(model->m_isSelected);
}

} // namespace gui
NS_EM_END
