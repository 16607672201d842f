// A layer that fills its rectangle with one colour and opacity (four coloured corners drawn as one
// triangle strip), and the gradient layer that gives its corners two colours along a vector.
// Corner colours follow the layer's own setters; a change pushed down by a cascading parent shows at
// the next one. Main thread only.
#pragma once

#include "EMLayer.h"
#include "emColorTypes.h"

NS_EM_BEGIN

class EMLayerColor : public EMLayerRGBA, public EMBlendProtocol
{
public:
    EMLayerColor();
    ~EMLayerColor() override = default;

    // Transparent black at the window size.
    static EMLayerColor* create();
    static EMLayerColor* create(const emRgba8& color, float width, float height);
    static EMLayerColor* create(const emRgba8& color);

    bool init() override;
    virtual bool initWithColor(const emRgba8& color, float width, float height);
    virtual bool initWithColor(const emRgba8& color);

    void setContentSize(const EMExtent& size) override;
    void draw() override;
    void setColor(const emRgb8& color) override;
    void setOpacity(unsigned char opacity) override;
    // A cascading parent changes the displayed values: the drawn colours follow them.
    void updateDisplayedColor(const emRgb8& parentColor) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;

    emBlendPair getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(emBlendPair blendFunc) override { m_tBlendFunc = blendFunc; }

    const EMCoord* getSquareVertices() const { return m_pSquareVertices; }
    const emRgbaF* getSquareColors() const { return m_pSquareColors; }
    // Set by an owner that knows the layer's own quad lies wholly under opaque children drawn after
    // it (a map's tiles over its scene's colour layer): the quad is not drawn, the children are.
    void setQuadCovered(bool covered) { m_quadCovered = covered; }
    bool isQuadCovered() const { return m_quadCovered; }

protected:
    virtual void updateColor();

    EMCoord m_pSquareVertices[4];
    emRgbaF m_pSquareColors[4] = {};
    emBlendPair m_tBlendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    bool m_quadCovered = false;
};

class EMLayerGradient : public EMLayerColor
{
public:
    EMLayerGradient() = default;
    ~EMLayerGradient() override = default;

    static EMLayerGradient* create();
    static EMLayerGradient* create(const emRgba8& start, const emRgba8& end);
    static EMLayerGradient* create(const emRgba8& start, const emRgba8& end, const EMCoord& v);

    // Opaque black to opaque black.
    bool init() override;
    virtual bool initWithColor(const emRgba8& start, const emRgba8& end);
    // The vector points from the start colour to the end colour; (0, -1) runs top to bottom.
    virtual bool initWithColor(const emRgba8& start, const emRgba8& end, const EMCoord& v);

    virtual const emRgb8& getStartColor() { return m_realColor; }
    virtual void setStartColor(const emRgb8& color) { setColor(color); }
    virtual const emRgb8& getEndColor() { return m_endColor; }
    virtual void setEndColor(const emRgb8& color);
    virtual unsigned char getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(unsigned char opacity);
    virtual unsigned char getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(unsigned char opacity);
    virtual const EMCoord& getVector() { return m_AlongVector; }
    virtual void setVector(const EMCoord& vector);
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation() { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;

    emRgb8 m_endColor = { 0, 0, 0 };
    unsigned char m_cStartOpacity = 255;
    unsigned char m_cEndOpacity = 255;
    EMCoord m_AlongVector = EMCoord(0, -1);
    bool m_bCompressedInterpolation = true;
};

NS_EM_END
