// What the image-showing widgets share about their renderer: a plain sprite or a nine-slice sprite,
// loaded from an image file or a sprite frame, and fitted to the widget size. Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// A plain sprite or a nine-slice sprite, empty and autoreleased.
EMNode* uiNewImageRenderer(bool scale9);

// Loads an image file (type 0) or a sprite frame (type 1) into either kind of renderer, a nine-slice
// one then taking the insets; false when the image could not be had (the loader logs why).
bool uiLoadImage(EMNode* renderer, const std::string& file, TextureResType type, const EMBounds& insets);

// Gives a nine-slice renderer its insets; a plain one has none.
void uiSetRendererCapInsets(EMNode* renderer, const EMBounds& insets);

// Fits the renderer to `size` when the widget does not ignore its size: a nine-slice renderer gets it
// as its preferred size, a plain one the scale that stretches `textureSize` over it (1 for an empty
// texture). When the widget ignores its size a plain renderer gets scale 1. Answers the scale given.
EMCoord uiFitRenderer(EMNode* renderer, bool ignoreSize, const EMExtent& size, const EMExtent& textureSize);

// Flips a plain sprite; a nine-slice renderer never flips.
void uiFlipRenderer(EMNode* renderer, bool x, bool flip);
bool uiIsRendererFlipped(EMNode* renderer, bool x);

} // namespace gui
NS_EM_END
