// One image of a sprite sheet: a rectangle of a texture, possibly stored rotated by 90 degrees and
// trimmed (offset and untrimmed size), kept in pixels and in points. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"

#include <string>

NS_EM_BEGIN

class EMTexture2D;

class EMSpriteFrame : public EMObject
{
public:
    EMSpriteFrame() {}
    ~EMSpriteFrame() override;

    static EMSpriteFrame* createWithTexture(EMTexture2D* texture, const EMBounds& rectInPixels, bool rotated,
                                            const EMCoord& offsetInPixels, const EMExtent& untrimmedSizeInPixels);
    bool initWithTexture(EMTexture2D* texture, const EMBounds& rectInPixels, bool rotated,
                         const EMCoord& offsetInPixels, const EMExtent& untrimmedSizeInPixels);

    // A new frame (not autoreleased) with the same values and texture.
    EMObject* copyWithZone(EMCopyContext* context) override;

    const EMBounds& getRect() const { return m_rect; }
    const EMBounds& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const EMCoord& getOffset() const { return m_offset; }
    const EMCoord& getOffsetInPixels() const { return m_offsetInPixels; }
    const EMExtent& getUntrimmedSize() const { return m_untrimmedSize; }
    const EMExtent& getUntrimmedSizeInPixels() const { return m_untrimmedSizeInPixels; }
    EMTexture2D* getTexture() const { return m_texture; }
    void setTexture(EMTexture2D* texture);

    // The sheet (plist name) that registered the frame in the frame cache; empty otherwise.
    const std::string& getSheetName() const { return m_sheetName; }
    void setSheetName(const std::string& sheetName) { m_sheetName = sheetName; }

private:
    EMCoord m_offset;
    EMExtent m_untrimmedSize;
    EMBounds m_rectInPixels;
    bool m_rotated = false;
    EMBounds m_rect;
    EMCoord m_offsetInPixels;
    EMExtent m_untrimmedSizeInPixels;
    EMTexture2D* m_texture = nullptr;
    std::string m_sheetName;
};

NS_EM_END
