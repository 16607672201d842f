/*
 * Describes one image within a texture by its rect, rotation, offset and untrimmed size. The
 * measures are kept both in pixels, as given, and divided by the content scale factor read during
 * init, so a later change of that factor does not alter an existing frame.
 */
#include "EMSpriteFrame.h"

#include "EMDirector.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

EMSpriteFrame::~EMSpriteFrame()
{
    EM_SAFE_RELEASE(m_texture);
}

EMSpriteFrame* EMSpriteFrame::createWithTexture(EMTexture2D* texture, const EMBounds& rectInPixels, bool rotated,
                                                const EMCoord& offsetInPixels, const EMExtent& untrimmedSizeInPixels)
{
    EMSpriteFrame* frame = new EMSpriteFrame();
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

bool EMSpriteFrame::initWithTexture(EMTexture2D* texture, const EMBounds& rectInPixels, bool rotated,
                                    const EMCoord& offsetInPixels, const EMExtent& untrimmedSizeInPixels)
{
    setTexture(texture);
    // With a factor of 2, a 64 by 32 pixel rect becomes 32 by 16.
    const float s = EMDirector::sharedDirector()->getContentScaleFactor();
    m_rectInPixels = rectInPixels;
    m_rect = EMBounds(rectInPixels.origin.x / s, rectInPixels.origin.y / s, rectInPixels.size.width / s,
                      rectInPixels.size.height / s);
    m_offsetInPixels = offsetInPixels;
    m_offset = EMCoord(offsetInPixels.x / s, offsetInPixels.y / s);
    m_untrimmedSizeInPixels = untrimmedSizeInPixels;
    m_untrimmedSize = EMExtent(untrimmedSizeInPixels.width / s, untrimmedSizeInPixels.height / s);
    m_rotated = rotated;
    return true;
}

EMObject* EMSpriteFrame::copyWithZone(EMCopyContext*)
{
    EMSpriteFrame* copy = new EMSpriteFrame();
    // Passing the pixel values lets init derive the scaled ones afresh. The texture is shared, and
    // the caller owns the returned reference.
    copy->initWithTexture(m_texture, m_rectInPixels, m_rotated, m_offsetInPixels, m_untrimmedSizeInPixels);
    copy->m_sheetName = m_sheetName;
    return copy;
}

void EMSpriteFrame::setTexture(EMTexture2D* texture)
{
    if (m_texture != texture) {
        // Retaining first keeps the new texture alive even if releasing the old one would drop its
        // last other reference.
        EM_SAFE_RETAIN(texture);
        EM_SAFE_RELEASE(m_texture);
        m_texture = texture;
    }
}

NS_EM_END
