// A nine-slice sprite: an image cut by cap insets into four corners that keep their size, four edges
// that stretch one way and a centre that stretches both, all nine slices drawn by one batch node and
// placed to fill the node's content size. The UI framework's frames, buttons and panels use it,
// switching its program between gray and colour for disabled and normal states. Main thread only.
#pragma once

#include "EMNodeRGBA.h"

NS_EM_BEGIN

class EMGLProgram;
class EMSprite;
class EMSpriteBatchNode;
class EMSpriteFrame;

namespace extension {

class EMScale9Sprite : public EMNodeRGBA
{
public:
    EMScale9Sprite() {}
    ~EMScale9Sprite() override;

    // An empty nine-slice sprite, autoreleased; an init or `setSpriteFrame` gives it an image.
    static EMScale9Sprite* create();

    bool init() override;
    void setContentSize(const EMExtent& size) override;
    void visit() override;
    unsigned char getOpacity() override { return m_opacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    const emRgb8& getColor() override { return m_color; }
    void setColor(const emRgb8& color) override;
    void updateDisplayedColor(const emRgb8& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

    virtual EMExtent getImageSize() { return m_imageSize; }
    virtual EMExtent getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(const EMExtent& size);
    virtual EMBounds getCapInsets() { return m_capInsets; }
    // Rebuilds the slices with the new insets; size, colour and opacity stay.
    virtual void setCapInsets(const EMBounds& capInsets);
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float inset);

    // A zero rectangle means the whole texture; zero cap insets mean thirds.
    virtual bool initWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, bool rotated,
                                   const EMBounds& capInsets);
    virtual bool initWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, const EMBounds& capInsets);
    virtual bool initWithFile(const char* file, const EMBounds& rect, const EMBounds& capInsets);
    virtual bool initWithFile(const char* file, const EMBounds& rect);
    virtual bool initWithFile(const EMBounds& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(EMSpriteFrame* frame, const EMBounds& capInsets);
    virtual bool initWithSpriteFrame(EMSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name, const EMBounds& capInsets);
    virtual bool initWithSpriteFrameName(const char* name);
    virtual bool updateWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, bool rotated,
                                     const EMBounds& capInsets);
    virtual void setSpriteFrame(EMSpriteFrame* frame);

    // The gray and the colour program on the slices and on the batch node that draws them.
    void setGrayShader();
    void setColorShader();
    void setShaderOnSlices(EMGLProgram* program);

protected:
    void updateCapInset();
    void updatePositions();
    void releaseSlices();

    EMExtent m_imageSize;
    EMExtent m_preferredSize;
    EMBounds m_capInsets;
    float m_insetLeft = 0.0f;
    float m_insetTop = 0.0f;
    float m_insetRight = 0.0f;
    float m_insetBottom = 0.0f;
    bool m_spritesGenerated = false;
    EMBounds m_spriteRect;
    bool m_spriteFrameRotated = false;
    EMBounds m_capInsetsInternal;
    bool m_positionsAreDirty = false;
    EMSpriteBatchNode* m_scale9Image = nullptr;
    EMSprite* m_topLeft = nullptr;
    EMSprite* m_top = nullptr;
    EMSprite* m_topRight = nullptr;
    EMSprite* m_left = nullptr;
    EMSprite* m_centre = nullptr;
    EMSprite* m_right = nullptr;
    EMSprite* m_bottomLeft = nullptr;
    EMSprite* m_bottom = nullptr;
    EMSprite* m_bottomRight = nullptr;
    bool m_opacityModifyRGB = false;
    unsigned char m_opacity = 255;
    emRgb8 m_color = emWHITE;
    // The program last chosen for the slices, retained; every rebuild makes new slices and gives it
    // to them again.
    EMGLProgram* m_sliceProgram = nullptr;
};

} // namespace extension
NS_EM_END
