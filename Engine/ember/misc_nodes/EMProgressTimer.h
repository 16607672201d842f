// Shows part of a sprite's image by a percentage from 0 to 100: a clockwise sweep around a midpoint
// (radial) or a bar growing from a midpoint along chosen axes. It reads the sprite's quad and builds
// its own vertices inside that rectangle; the sprite is not a child. Main thread only.
#pragma once

#include "EMNodeRGBA.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMSprite;

typedef enum {
    kEMProgressTimerTypeRadial = 0,
    kEMProgressTimerTypeBar = 1,
} EMProgressTimerType;

class EMProgressTimer : public EMNodeRGBA
{
public:
    EMProgressTimer() {}
    ~EMProgressTimer() override;

    static EMProgressTimer* create(EMSprite* sprite);
    bool initWithSprite(EMSprite* sprite);

    virtual const emRgb8& getColor() override;
    virtual unsigned char getOpacity() override;
    virtual EMCoord getMidpoint() { return m_midpoint; }
    virtual void setMidpoint(const EMCoord& point);
    virtual EMCoord getBarChangeRate() { return m_barChangeRate; }
    virtual void setBarChangeRate(const EMCoord& rate) { m_barChangeRate = rate; }

    void draw() override;
    void setOpacity(unsigned char opacity) override;
    void setColor(const emRgb8& color) override;
    // The node's own anchor entry, called right after creating a timer.
    void setAnchorPoint(const EMCoord& anchorPoint) override;

    EMProgressTimerType getType() const { return m_type; }
    void setType(EMProgressTimerType type);
    float getPercentage() const { return m_percentage; }
    void setPercentage(float percentage);
    EMSprite* getSprite() const { return m_sprite; }
    void setSprite(EMSprite* sprite);
    bool isReverseDirection() const { return m_reverseDirection; }

    int getVertexCount() const { return m_vertexDataCount; }
    const emVertex2PCT* getVertexData() const { return m_vertexData; }

protected:
    emUV2F textureCoordFromAlphaPoint(EMCoord alpha);
    emVertex2F vertexFromAlphaPoint(EMCoord alpha);
    void updateProgress();
    void updateBar();
    void updateRadial();
    void updateColor();
    EMCoord boundaryTexCoord(char index);
    void freeVertexData();

    EMProgressTimerType m_type = kEMProgressTimerTypeRadial;
    float m_percentage = 0.0f;
    EMSprite* m_sprite = nullptr;
    int m_vertexDataCount = 0;
    emVertex2PCT* m_vertexData = nullptr;
    EMCoord m_midpoint;
    EMCoord m_barChangeRate;
    bool m_reverseDirection = false;
};

NS_EM_END
