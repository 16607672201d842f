/*
 * Supplies the common base of the account content views: widget makers, ownership, keyboard lookup
 * and the layout pass. A subclass calls buildContent() first and then the makers, each of which
 * passes its widget through keep(), so the view holds a reference until its destructor. Prompt
 * fields may also enter a second list, which the first-responder search walks. Every layout pass
 * renews the corner mask and then hands the size, device and orientation to the subclass's
 * layoutContent().
 */
#include "LumoUserContentV.h"

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "LumoResourceHandle.h"
#include "UIBezierPath.h"
#include "UIWindow.h"

USING_NS_EM;

// Prompt fields are placed by their content display frame, so that frame is measured instead of
// the plain one. A field at y 50 with height 35 and a gap of 25 gives 110. The view must already
// have been placed in this pass, or the result uses its old frame.
float LumoBelow(UIView* view, float gap)
{
    if (auto* field = dynamic_cast<LumoPromptTextField*>(view)) {
        const EMBounds& d = field->contentDisplayFrame();
        return d.origin.y + d.size.height + gap;
    }
    return view->frame().origin.y + view->frame().size.height + gap;
}

bool LumoUserContentV::isPad()
{
    return LumoDeviceHandle::deviceType() == 2;
}

bool LumoUserContentV::isPortrait()
{
    const int o = UIApplication::sharedApplication()->statusBarOrientation();
    return o == kUIInterfaceOrientationPortrait || o == kUIInterfaceOrientationPortraitUpsideDown;
}

bool LumoUserContentV::buildContent()
{
    // The zero frame is a placeholder; widgets get their real places once the view has a size and
    // is laid out.
    if (!initWithFrame(EMBounds(0, 0, 0, 0)))
        return false;
    setBackgroundColor(UIColor::colorWithRGB255(236, 236, 236));
    return true;
}

LumoUserContentV::~LumoUserContentV()
{
    // Gives back the reference taken by keep(). The field list holds the same pointers without a
    // reference of its own, so it must not be released as well.
    for (UIView* v : m_owned)
        v->release();
}

UIView* LumoUserContentV::findFirstResponder()
{
    // Fields made with listed = false are not found here, even while they are being edited.
    for (LumoPromptTextField* f : m_fields)
        if (f->isFirstResponder())
            return f;
    return nullptr;
}

EMBounds LumoUserContentV::findFirstResponderRect()
{
    UIView* f = findFirstResponder();
    if (!f)
        return EMBounds(0, 0, 0, 0);
    // The fields are direct subviews, so their frames are in this view's coordinates, which is
    // what the conversion starts from.
    return convertRectToView(f->frame(), superview());
}

void LumoUserContentV::layoutSubviews()
{
    UIView::layoutSubviews();
    // The mask's path is fixed to the bounds it was made from, so a resize needs a new one; an old
    // mask would clip the view to its former size.
    CAShapeLayer* mask = CAShapeLayer::layer();
    mask->setFrame(bounds());
    mask->setPath(UIBezierPath::bezierPathWithRoundedRect(bounds(), kUIRectCornerBottomLeft | kUIRectCornerBottomRight,
                                                          EMExtent(3, 3)));
    if (CALayer* l = layer())
        l->setMask(mask);
    layoutContent(bounds().size.width, bounds().size.height, isPad(), isPortrait());
}

LumoPromptTextField* LumoUserContentV::makeField(const char* iconPath, bool secure, const std::string& placeholder,
                                                 bool listed)
{
    const float icon = isPad() ? 32 : 20;
    LumoPromptTextField* f = LumoPromptTextField::initWithImage(LumoResourceHandle::imageAt(iconPath),
                                                                EMExtent(icon, icon));
    // Must precede any early exit added below, since keep() is what makes the view an owner and
    // adds the field as a subview.
    keep(f);
    f->setTextFont(UIFont::systemFontOfSize(fieldTextSize()));
    f->setSecureTextEntry(secure);
    if (!placeholder.empty())
        f->setPlaceholder(placeholder);
    if (listed)
        m_fields.push_back(f);
    return f;
}

LumoClickButton* LumoUserContentV::makeButton(bool red, const std::string& title, float padFont, float phoneFont)
{
    LumoClickButton* b = keep(LumoClickButton::create(EMBounds(0, 0, 0, 0)));
    if (red)
        b->applyRedPreset();
    else
        b->applyBluePreset();
    b->setTitle(title);
    b->setFont(isPad() ? padFont : phoneFont);
    return b;
}

UIButton* LumoUserContentV::makeCodeButton(const std::string& title, float padFont, float phoneFont)
{
    UIButton* b = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    b->setTitle(title, kUIControlStateNormal);
    b->setTitleColor(UIColor::blackColor(), kUIControlStateNormal);
    b->titleLabel()->setFont(UIFont::systemFontOfSize(isPad() ? padFont : phoneFont));
    b->setBackgroundColor(UIColor::colorWithRGB255(221, 234, 195));
    if (CALayer* l = b->layer()) {
        l->setBorderColor(UIColor::colorWithRGB255(188, 202, 167));
        l->setBorderWidth(1);
    }
    return b;
}

UILabel* LumoUserContentV::makeLabel(const std::string& text, float padFont, float phoneFont)
{
    UILabel* l = keep(UILabel::create(EMBounds(0, 0, 0, 0)));
    l->setText(text);
    l->setBackgroundColor(UIColor::clearColor());
    // A size of 0 keeps the platform's default label font.
    const float size = isPad() ? padFont : phoneFont;
    if (size > 0)
        l->setFont(UIFont::systemFontOfSize(size));
    return l;
}

UIButton* LumoUserContentV::makeImageButton(const char* imagePath)
{
    UIButton* b = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    b->setImage(LumoResourceHandle::imageAt(imagePath), kUIControlStateNormal);
    return b;
}

UIImageView* LumoUserContentV::makeImageView(const char* imagePath)
{
    UIImageView* v = keep(UIImageView::create(EMBounds(0, 0, 0, 0)));
    v->setImage(LumoResourceHandle::imageAt(imagePath));
    return v;
}
