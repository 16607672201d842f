// The full-screen layer through which the newbie guide restricts touches to one control: a pulsing
// circle and a bobbing hand over the control, and a rectangular or circular hole through which
// touches pass while every other touch is swallowed. Its own colour stays fully transparent, so
// only the indicator is drawn. Every scene owns one above its content. Main thread only.
#pragma once

#include "BlockLayer.h"

namespace ember {
class EMClippingNode;
class EMDrawNode;
class EMLayer;
class EMLayerColor;
class EMSprite;
} // namespace ember

class GuideLayer : public BlockLayer
{
public:
    enum Mode
    {
        kModeNone = 0,
        kModeCircle = 1,
        kModeRect = 2,
    };

    static GuideLayer* create();
    ~GuideLayer() override;

    bool init() override;
    void onExit() override;
    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;

    // Builds the mask and the indicator once; true also when built before.
    bool CreateMask();
    // Hidden, no hole, the stencil emptied.
    void Clear();
    // Both in the layer's own space; a zero size or a radius of 0 or less leaves everything as it was.
    void ShowRect(const ember::EMCoord& origin, const ember::EMExtent& size);
    void ShowCircle(const ember::EMCoord& boxOrigin, float radius);
    void SetIndicatorVisible(bool on);

    bool IsBuilt() const { return m_built != 0; }
    int GetMode() const { return m_mode; }
    const ember::EMCoord& GetRectOrigin() const { return m_rectOrigin; }
    const ember::EMExtent& GetRectSize() const { return m_rectSize; }
    const ember::EMCoord& GetCircleOrigin() const { return m_circleOrigin; }
    float GetCircleRadius() const { return m_circleRadius; }
    ember::EMLayerColor* GetIndicator() const { return m_indicator; }
    ember::EMSprite* GetHand() const { return m_hand; }
    ember::EMSprite* GetCircle() const { return m_circle; }
    ember::EMDrawNode* GetStencil() const { return m_stencil; }

private:
    void RestartIndicator();
    void ShowIndicatorAt(const ember::EMCoord& centre);

    unsigned char m_built = 0;
    // Children of the layer, held through the tree.
    ember::EMLayerColor* m_maskColor = nullptr;
    ember::EMSprite* m_hand = nullptr;
    ember::EMSprite* m_circle = nullptr;
    ember::EMClippingNode* m_clipper = nullptr;
    ember::EMDrawNode* m_stencil = nullptr;
    ember::EMLayerColor* m_indicator = nullptr;
    ember::EMLayer* m_touchLayer = nullptr;
    ember::EMCoord m_rectOrigin;
    ember::EMExtent m_rectSize;
    ember::EMCoord m_circleOrigin;
    float m_circleRadius = 0.0f;
    int m_mode = kModeNone;
};
