// The textured rectangle of the scene graph: a rectangle of a texture (a whole image, part of it, or
// a sprite frame that may be stored rotated), tinted by colour and opacity, optionally mirrored, drawn
// by itself as one triangle strip or as one quad of a batch node's atlas; with an HSL mode that draws
// it through the HSL program with a lightness offset. Main thread only.
#pragma once

#include <cstdint>

#include "EMAffine2D.h"
#include "EMNodeRGBA.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMSpriteBatchNode;
class EMSpriteFrame;
class EMTexture2D;
class EMTextureAtlas;

// The atlas index of a sprite outside any batch.
static const uint32_t kEMSpriteIndexNotInitialized = 0xffffffff;

// Key of the white texture a sprite shows when it is given none.
#define kEMWhiteTextureKey "em_2x2_white_image"

class EMSprite : public EMNodeRGBA, public EMTextureProtocol
{
public:
    EMSprite();
    ~EMSprite() override;

    static EMSprite* create();
    static EMSprite* createFromTexture(EMTexture2D* texture);
    static EMSprite* createFromTexture(EMTexture2D* texture, const EMBounds& rect);
    static EMSprite* createFromFile(const char* fileName);
    static EMSprite* createFromFrame(EMSpriteFrame* frame);
    static EMSprite* createFromFrameName(const char* frameName);

    bool init() override;
    virtual bool initWithTexture(EMTexture2D* texture);
    virtual bool initWithTexture(EMTexture2D* texture, const EMBounds& rect);
    virtual bool initWithTexture(EMTexture2D* texture, const EMBounds& rect, bool rotated);
    virtual bool initWithSpriteFrame(EMSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* frameName);
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFile(const char* fileName, const EMBounds& rect);

    void setTexture(EMTexture2D* texture) override;
    EMTexture2D* getTexture() override { return m_texture; }
    void setBlendFunc(const emBlendPair& blendFunc) override { m_blendFunc = blendFunc; }
    void setBlendFunc(GLenum src, GLenum dst) { m_blendFunc = { src, dst }; }
    const emBlendPair& getBlendFunc() override { return m_blendFunc; }
    virtual EMSpriteBatchNode* getBatchNode() { return m_batchNode; }
    virtual void setBatchNode(EMSpriteBatchNode* batchNode);
    virtual void setTextureRect(const EMBounds& rect);
    virtual void setTextureRect(const EMBounds& rect, bool rotated, const EMExtent& untrimmedSize);
    virtual void setVertexRect(const EMBounds& rect) { m_rect = rect; }
    virtual void setDisplayFrame(EMSpriteFrame* frame);
    virtual bool isFrameDisplayed(EMSpriteFrame* frame);
    // A new autoreleased frame of what the sprite shows.
    virtual EMSpriteFrame* getDisplayFrame();
    virtual void setDisplayFrameFromAnimation(const char* animationName, int frameIndex);
    virtual bool isDirty() { return m_dirty; }
    virtual void setDirty(bool dirty) { m_dirty = dirty; }
    virtual void setTextureCoords(const EMBounds& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const EMCoord& position) override;
    using EMNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const EMCoord& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool value) override;
    void addChild(EMNode* child) override;
    void addChild(EMNode* child, int zOrder) override;
    void addChild(EMNode* child, int zOrder, int tag) override;
    void removeChild(EMNode* child, bool cleanup) override;
    using EMNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(EMNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void updateTransform() override;

    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const emRgb8& color) override;
    void updateDisplayedColor(const emRgb8& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_flipY; }

    const emVertexPCT_Quad& getQuad() const { return m_quad; }
    uint32_t getAtlasIndex() const { return m_atlasIndex; }
    void setAtlasIndex(uint32_t index) { m_atlasIndex = index; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    const EMBounds& getTextureRect() const { return m_rect; }
    const EMCoord& getOffsetPosition() const { return m_offsetPosition; }
    EMTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    void setTextureAtlas(EMTextureAtlas* atlas) { m_textureAtlas = atlas; }
    bool isReorderChildDirty() const { return m_reorderChildDirty; }
    void setReorderChildDirty(bool dirty) { m_reorderChildDirty = dirty; }
    bool shouldBeHidden() const { return m_shouldBeHidden; }
    const EMAffine2D& getTransformToBatch() const { return m_transformToBatch; }

    // HSL mode: once on, it stays on for the sprite's life.
    void enableHslShader();
    void setLightness(float offset);
    float getLightness() const { return m_lightnessOffset; }
    bool isHslMode() const { return m_hslMode; }
    // True when the quad, drawn under the current matrices, lands on whole window pixels one texel a
    // pixel: the draw then samples the nearest texel, as a draw that gathers the quad with others must.
    bool drawsOneToOne();

protected:
    void updateColor();
    void drawHsl();
    void setDirtyAfterTransformChange();
    // Positions of the unbatched quad from the offset and the rect (z 0).
    void updateQuadPositions();
    // Positions of the quad in the space `t` maps the sprite's own into, at the vertex z.
    void transformQuadPositions(const EMAffine2D& t);

    EMTextureAtlas* m_textureAtlas = nullptr;
    uint32_t m_atlasIndex = kEMSpriteIndexNotInitialized;
    EMSpriteBatchNode* m_batchNode = nullptr;
    bool m_dirty = false;
    bool m_recursiveDirty = false;
    bool m_hasChildren = false;
    bool m_shouldBeHidden = false;
    EMAffine2D m_transformToBatch = EMAffine2DMakeIdentity();
    emBlendPair m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    EMTexture2D* m_texture = nullptr;
    EMBounds m_rect;
    bool m_rectRotated = false;
    EMCoord m_offsetPosition;
    EMCoord m_unflippedOffsetPositionFromCenter;
    emVertexPCT_Quad m_quad = {};
    bool m_opacityModifyRGB = false;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_hslMode = false;
    float m_hueOffset = 0.0f;
    float m_saturationOffset = 0.0f;
    float m_lightnessOffset = 0.0f;
    float m_alpha = 0.0f;
    GLint m_hslUniforms[7] = { 0, 0, 0, 0, 0, 0, 0 };
};

NS_EM_END
