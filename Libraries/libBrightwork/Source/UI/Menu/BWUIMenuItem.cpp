/*
 * Builds menu buttons that start grey and swaps their locked and unlocked looks. The looks and the
 * locked flag are separate: ShowLocked and ShowUnlocked leave the flag alone, so a caller changing
 * state sets both.
 */
#include "BWUIMenuItem.h"

#include "BWUIImageView.h"

namespace ember {
namespace brightwork {

BWUIMenuItem* BWUIMenuItem::create()
{
    BWUIMenuItem* m = new BWUIMenuItem();
    if (m->init()) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool BWUIMenuItem::init()
{
    if (!BWUIButton::init()) {
        return false;
    }
    SetPositionType(kBWPositionRelative);
    ApplyGrayShader();
    return true;
}

BWUIMenuItem::~BWUIMenuItem()
{
    if (m_lockImage && m_lockImage->GetParentWidget() == this) {
        removeChild(m_lockImage, true);
    }
    m_lockImage = nullptr;
}

int BWUIMenuItem::IdentityFromLayout(int n)
{
    // Shifts past bit 30 would leave the positive int range.
    if (n < 1 || n > 31) {
        return 0;
    }
    // Identity 1 gives bit 0 (1), 3 gives 4, and 31 gives 1 << 30, the highest positive bit.
    return int(1u << unsigned(n - 1));
}

BWUIImageView* BWUIMenuItem::GetOrCreateLockImage()
{
    if (m_lockImage) {
        return m_lockImage;
    }
    BWUIImageView* image = BWUIImageView::create();
    if (!image) {
        return nullptr;
    }
    AddWidget(image);
    image->SetAcceptEvent(false);
    image->SetPositionType(kBWPositionRelative);
    image->SetRenderType(kBWRenderSingleSprite);
    // Kept only after the image has joined the child list; a failed creation leaves the pointer
    // null, so the next call tries again.
    m_lockImage = image;
    return image;
}

void BWUIMenuItem::ShowLocked()
{
    ApplyGrayShader();
    if (m_lockImage) {
        m_lockImage->SetVisible(true);
    }
}

void BWUIMenuItem::ShowUnlocked()
{
    ApplyNormalShader();
    if (m_lockImage) {
        m_lockImage->SetVisible(false);
    }
}

} // namespace brightwork
} // namespace ember
