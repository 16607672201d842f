// The GUI check box: five stacked sprites (box, selected box, cross, disabled box, disabled cross); a
// touch released over it flips its selected state and raises a selection event. Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

// Declares a check box whose five images are addressed by Slot, with the sprite, file and type
// arrays sharing that index. The selected state changes in two ways: a touch released over the box
// flips it and calls the listener, while setSelectedState changes it silently. The state handlers
// combine that flag with the widget's look to choose the visible sprites.
NS_EM_BEGIN

class EMSprite;

namespace gui {

enum CheckBoxEventType {
    CheckBoxStateEventSelected = 0,
    CheckBoxStateEventUnselected = 1,
};

// A member function of an EMObject subclass, called on the target with the box as sender and the
// state after the flip.
typedef void (EMObject::*SEL_SelectedStateEvent)(EMObject* sender, CheckBoxEventType type);
// The cast lets a subclass method pass as an EMObject one, but it cannot check the target: the
// object registered with it must really be of that class.
#define checkboxselectedeventselector(_SELECTOR) static_cast<ember::gui::SEL_SelectedStateEvent>(&_SELECTOR)

class CheckBox : public Widget
{
public:
    // The five images, in the order they are stacked.
    enum Slot { SlotBox = 0, SlotBoxSelected = 1, SlotCross = 2, SlotBoxDisabled = 3, SlotCrossDisabled = 4 };

    CheckBox() {}
    ~CheckBox() override;

    static CheckBox* create();
    bool init() override;
    void initRenderer() override;

    void loadTextures(const char* box, const char* boxSelected, const char* cross, const char* boxDisabled,
                      const char* crossDisabled, TextureResType type = TextureResLocal);
    void loadTextureBackGround(const char* file, TextureResType type = TextureResLocal);
    void loadTextureBackGroundSelected(const char* file, TextureResType type = TextureResLocal);
    void loadTextureFrontCross(const char* file, TextureResType type = TextureResLocal);
    void loadTextureBackGroundDisabled(const char* file, TextureResType type = TextureResLocal);
    void loadTextureFrontCrossDisabled(const char* file, TextureResType type = TextureResLocal);

    // Setting the state it already has does nothing.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_isSelected; }
    // The one selection listener; not retained.
    void addEventListenerCheckBox(EMObject* target, SEL_SelectedStateEvent selector);

    void onTouchEnded(EMTouch* touch) override;
    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    bool isFlipX() override;
    bool isFlipY() override;
    void setAnchorPoint(const EMCoord& point) override;
    const EMExtent& getContentSize() const override;
    EMNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "CheckBox"; }
    void onSizeChanged() override;
    void onStateNormal() override;
    void onStatePressed() override;
    void onStateDisabled() override;
    Widget* createCloneInstance() override { return CheckBox::create(); }
    void copyOwnProperties(Widget* model) override;

    // The slot is used as a bare index, so it must be one of the five; the answer is null before
    // initRenderer.
    EMSprite* getRenderer(Slot slot) { return m_renderers[slot]; }

protected:
    void loadSlot(Slot slot, const char* file, TextureResType type);
    void fitSlot(Slot slot);

    EMSprite* m_renderers[5] = { nullptr, nullptr, nullptr, nullptr, nullptr };
    // Starts true so that init's setSelectedState(false) counts as a change and hides the cross.
    // Starting at false would make that call return early and leave the cross showing on a new
    // box.
    bool m_isSelected = true;
    EMObject* m_checkBoxEventListener = nullptr;
    SEL_SelectedStateEvent m_checkBoxEventSelector = nullptr;
    // Types and file names are recorded per slot so that a clone can load the same images.
    TextureResType m_types[5] = { TextureResLocal, TextureResLocal, TextureResLocal, TextureResLocal,
                                  TextureResLocal };
    std::string m_files[5];
};

} // namespace gui
NS_EM_END
