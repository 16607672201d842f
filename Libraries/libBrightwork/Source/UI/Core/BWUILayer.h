// The UI root layer: carries the screens and turns engine touches into input-manager calls under
// one process-wide recursive lock; holds the input block layer on top. Main thread only.
#pragma once

#include "EMLayerColor.h"

namespace ember {
namespace brightwork {

class BWUIBlockLayer;

class BWUILayer : public EMLayerColor
{
public:
    static BWUILayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool emTouchBegan(EMTouch* touch, EMEvent* event) override;
    void emTouchMoved(EMTouch* touch, EMEvent* event) override;
    void emTouchEnded(EMTouch* touch, EMEvent* event) override;
    void emTouchCancelled(EMTouch* touch, EMEvent* event) override;

    void SetInputBlocked(bool blocked);
    BWUIBlockLayer* GetBlockLayer() { return m_blockLayer; }
    // 0xAABBGGRR: opacity from the top byte, red from the lowest.
    void SetBlockColor(unsigned int value);

private:
    BWUIBlockLayer* m_blockLayer = nullptr;
};

} // namespace brightwork
} // namespace ember
