// A coloured node that draws the first N quads of its own texture atlas, where the texture is a
// grid of equal items (the base of the atlas label). Main thread only.
#pragma once

#include "EMNodeRGBA.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMTextureAtlas;

class EMAtlasNode : public EMNodeRGBA, public EMTextureProtocol
{
public:
    EMAtlasNode() {}
    ~EMAtlasNode() override;

    static EMAtlasNode* create(EMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                               unsigned int itemsToRender);
    // False for a null texture, an item size of 0, or a texture smaller than one item.
    bool initWithTexture(EMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                         unsigned int itemsToRender);

    void draw() override;
    void setOpacity(unsigned char opacity) override;
    const emRgb8& getColor() override;
    void setColor(const emRgb8& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

    virtual EMTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    virtual void setTextureAtlas(EMTextureAtlas* atlas);
    const emBlendPair& getBlendFunc() override { return m_blendFunc; }
    void setBlendFunc(const emBlendPair& blendFunc) override { m_blendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_quadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_quadsToDraw = quadsToDraw; }
    virtual void updateAtlasValues() {}
    EMTexture2D* getTexture() override;
    // The location of its program's colour.
    GLint getColorUniform() const { return m_uniformColor; }
    void setTexture(EMTexture2D* texture) override;

    int getItemsPerRow() const { return m_itemsPerRow; }
    int getItemsPerColumn() const { return m_itemsPerColumn; }

protected:
    // False when the item counts would be zero (divisions by them follow).
    bool updateItemCounts(EMTexture2D* texture);

    int m_itemsPerRow = 0;
    int m_itemsPerColumn = 0;
    unsigned int m_itemWidth = 0;
    unsigned int m_itemHeight = 0;
    emRgb8 m_colorUnmodified = emWHITE;
    EMTextureAtlas* m_textureAtlas = nullptr;
    bool m_opacityModifyRGB = false;
    emBlendPair m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    unsigned int m_quadsToDraw = 0;
    GLint m_uniformColor = -1;
    bool m_ignoreContentScaleFactor = false;
};

NS_EM_END
