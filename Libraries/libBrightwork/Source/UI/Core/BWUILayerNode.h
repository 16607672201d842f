// The root layer seen as a plain node, for code that also draws sprites: the colour layer's colour
// records and the sprite's cannot yet share one translation unit in the engine.
#pragma once

namespace ember {
class EMNode;
namespace brightwork {

class BWUILayer;

// A new root layer, retained by the caller (null on failure).
BWUILayer* BWUILayerCreateRetained();
EMNode* BWUILayerAsNode(BWUILayer* layer);

} // namespace brightwork
} // namespace ember
