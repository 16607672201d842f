/*
 * Wraps a text field in a bordered box and adds an error bubble below it, both inside one clipping
 * view. Because the view clips, its height decides what shows: the box alone, or the box plus
 * kBubbleHeight while a prompt is up. setContentDisplayFrame stores the box's frame and lays
 * everything out from it; showPrompt opens the bubble and the end of editing closes it. The widget
 * is the inner field's delegate and passes the editing events on to its own optional delegate.
 */
#include "LumoPromptTextField.h"

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "LumoResourceHandle.h"
#include "UIImage.h"

USING_NS_EM;

namespace {

// Added to the box height whenever the bubble is open; layoutAllViews and showPrompt must use the
// same value.
const float kBubbleHeight = 60;

// Hands back a view that still holds the reference from new. The caller owns it, which is why the
// destructor releases each member although the views were also added as subviews.
template <class V> V* Make(const EMBounds& frame)
{
    V* v = new V();
    v->initWithFrame(frame);
    return v;
}

} // namespace

LumoPromptTextField* LumoPromptTextField::initWithImage(UIImage* image, const EMExtent& imageSize)
{
    auto* f = new LumoPromptTextField();
    if (!f->build(image, imageSize)) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}

bool LumoPromptTextField::build(UIImage* image, const EMExtent& imageSize)
{
    if (!initWithFrame(EMBounds(0, 0, 0, 0)))
        return false;
    setClipsToBounds(true);
    m_vContent = Make<UIView>(EMBounds(0, 0, 0, 0));
    m_vContent->setBackgroundColor(UIColor::whiteColor());
    if (CALayer* l = m_vContent->layer()) {
        l->setBorderWidth(1);
        l->setBorderColor(UIColor::colorWithRGB255(198, 198, 198));
    }
    // Without an image m_imgvIcon stays null, and layoutAllViews takes that as the sign to start
    // the text at the left edge.
    if (image) {
        m_imgvIcon = Make<UIImageView>(EMBounds(0, 0, imageSize.width, imageSize.height));
        m_imgvIcon->setImage(image);
    }
    m_txt = Make<UITextField>(EMBounds(0, 0, 0, 0));
    m_txt->setBorderStyle(kUITextBorderStyleNone);
    m_txt->setReturnKeyType(kUIReturnKeyDone);
    m_txt->setClearButtonMode(kUITextFieldViewModeWhileEditing);
    m_txt->setDelegate(this);
    m_imgvPrompt = Make<UIImageView>(EMBounds(0, 0, 0, 0));
    m_imgvPrompt->setImage(
        LumoResourceHandle::imageAt(LumoDeviceHandle::deviceType() == 2 ? "User/iPad/tip" : "User/iPhone/tip"));
    m_imgvPrompt->setHidden(true);
    m_lblPrompt = Make<UILabel>(EMBounds(0, 0, 0, 0));
    m_lblPrompt->setTextColor(UIColor::redColor());
    m_lblPrompt->setFont(UIFont::systemFontOfSize(10));
    m_lblPrompt->setBackgroundColor(UIColor::clearColor());
    if (m_imgvIcon)
        m_vContent->addSubview(m_imgvIcon);
    m_vContent->addSubview(m_txt);
    addSubview(m_vContent);
    addSubview(m_imgvPrompt);
    // The label lives inside the bubble, so hiding the bubble hides the text too, and the label's
    // frame is in bubble coordinates.
    m_imgvPrompt->addSubview(m_lblPrompt);
    return true;
}

LumoPromptTextField::~LumoPromptTextField()
{
    // The widget's release need not be the last one on the field, since field() hands it out.
    // Clearing the delegate keeps a surviving field from calling into a destroyed widget.
    if (m_txt)
        m_txt->setDelegate(nullptr);
    for (UIView* v : { static_cast<UIView*>(m_lblPrompt), static_cast<UIView*>(m_imgvPrompt),
                       static_cast<UIView*>(m_txt), static_cast<UIView*>(m_imgvIcon), m_vContent })
        if (v)
            v->release();
}

// A font with a file path is set by path and size, one without as a system font of that size. The
// error label takes the same font, which replaces the 10-point one from build().
void LumoPromptTextField::setTextFont(const UIFont& font)
{
    const std::string path = font.filePath();
    if (path.empty())
        m_txt->setSystemFontSize(font.pointSize());
    else
        m_txt->setFont(path, font.pointSize());
    m_lblPrompt->setFont(font);
}

void LumoPromptTextField::setContentDisplayFrame(const EMBounds& frame)
{
    m_contentDisplayFrame = frame;
    layoutAllViews();
}

// Places everything from m_contentDisplayFrame, with the box at the widget's origin. Example on
// device type 1 with a box 44 high: the text field is 20 high and sits at y = (44 - 20) / 2 = 12.
// With an icon 20 wide it starts at x = 6 + 20 + 6 = 32, without one at x = 10.
void LumoPromptTextField::layoutAllViews()
{
    const EMBounds& d = m_contentDisplayFrame;
    const float e = LumoDeviceHandle::deviceType() == 1 ? 20 : 40;
    m_vContent->setFrame(EMBounds(0, 0, d.size.width, d.size.height));
    if (m_imgvIcon) {
        const EMExtent icon = m_imgvIcon->bounds().size;
        m_imgvIcon->setFrame(EMBounds(6, (d.size.height - icon.height) / 2, icon.width, icon.height));
        m_txt->setFrame(EMBounds(6 + icon.width + 6, (d.size.height - e) / 2, d.size.width - icon.width - 6, e));
    } else {
        m_txt->setFrame(EMBounds(10, (d.size.height - e) / 2, d.size.width - 10, e));
    }
    m_imgvPrompt->setFrame(EMBounds(0, d.size.height, d.size.width, kBubbleHeight));
    m_lblPrompt->setFrame(EMBounds(10, 15, d.size.width - 20, kBubbleHeight - 25));
    // An open bubble must survive a new layout, so its height is counted in again: a 44-point box
    // gives 104 while the prompt shows.
    const float height = m_imgvPrompt->isHidden() ? d.size.height : d.size.height + kBubbleHeight;
    setFrame(EMBounds(d.origin.x, d.origin.y, d.size.width, height));
}

// Grows the view first, since it clips the bubble otherwise, and comes to the front so that
// siblings below the box do not cover it. The field takes the focus because the bubble is closed
// by the end of editing.
void LumoPromptTextField::showPrompt(const std::string& text)
{
    const EMBounds f = frame();
    setFrame(EMBounds(f.origin.x, f.origin.y, f.size.width, m_vContent->frame().size.height + kBubbleHeight));
    if (UIView* parent = superview())
        parent->bringSubviewToFront(this);
    m_lblPrompt->setText(text);
    m_imgvPrompt->setHidden(false);
    m_txt->becomeFirstResponder();
}

void LumoPromptTextField::hiddenImgvPrompt()
{
    m_imgvPrompt->setHidden(true);
}

bool LumoPromptTextField::textFieldShouldChangeCharactersInRange(UITextField*, int, int,
                                                                 const std::string& replacement)
{
    // The delegate is told before the decision, so it also hears of a refused space. Only a
    // replacement of exactly one space is refused; a longer text containing spaces passes.
    if (m_delegate)
        m_delegate->isDidEding(this);
    return replacement != " ";
}

bool LumoPromptTextField::textFieldShouldReturn(UITextField*)
{
    m_txt->resignFirstResponder();
    return true;
}

bool LumoPromptTextField::textFieldShouldClear(UITextField*)
{
    if (m_delegate)
        m_delegate->clearText(this);
    return true;
}

void LumoPromptTextField::textFieldDidBeginEditing(UITextField*)
{
    if (m_delegate)
        m_delegate->beginEditing(this);
}

// Closes the bubble and shrinks the view back to the box height. The delegate is called last and
// so finds the widget already collapsed.
void LumoPromptTextField::textFieldDidEndEditing(UITextField*)
{
    m_imgvPrompt->setHidden(true);
    const EMBounds f = frame();
    setFrame(EMBounds(f.origin.x, f.origin.y, f.size.width, m_vContent->frame().size.height));
    if (m_delegate)
        m_delegate->endEditing(this);
}
