/*
 * Builds a platform button with a blue normal-state title and returns it autoreleased.
 */
#include "LumoHyperlinkButton.h"

USING_NS_EM;

LumoHyperlinkButton* LumoHyperlinkButton::create(const EMBounds& frame)
{
    auto* b = new LumoHyperlinkButton();
    b->initWithFrame(frame);
    b->setTitleColor(UIColor::colorWithRGB255(50, 110, 180), kUIControlStateNormal);
    b->autorelease();
    return b;
}
