// The option steps that both layout readers take alike (common widget options, colours, labels, text
// fields, the panel's colours, scroll and list views), so each version only spells out where it
// differs. Internal to the readers. Main thread only.
#pragma once

#include <rapidjson/document.h>

#include "EMGeometry.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN
namespace gui {
class Widget;
}

namespace extension {
namespace widgetoptions {

// Counts the nesting of a node reader for as long as one call runs.
struct DepthGuard
{
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

// The low 8 bits, as the layout's colour channels are taken.
unsigned char low8(int value);
emRgb8 color(const rapidjson::Value& options, const char* r, const char* g, const char* b, int def);
// "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight", each 0 when missing.
EMBounds capInsets(const rapidjson::Value& options);
// The height of the slider's bar image. A nine-slice bar has already been stretched to the common
// options' size (0 x 0 when the file gives none), so its image's own height is taken.
float barImageHeight(gui::Widget* slider);
// Whether an option's value lies in its enumeration; logs and refuses it otherwise, so the widget
// keeps its own setting instead of holding a value its type cannot.
bool inRange(const char* key, int value, int lowest, int highest);

// The version-3 keys (size and position types and percents, the layout parameter) only when asked.
void applyCommon(gui::Widget* widget, const rapidjson::Value& options, bool withPercentsAndParameter);
void applyColor(gui::Widget* widget, const rapidjson::Value& options);
void applyLabel(gui::Widget* widget, const rapidjson::Value& options);
void applyTextField(gui::Widget* widget, const rapidjson::Value& options);
// Panel steps 1 to 9: clipping (not for scroll and list views), background scale-9, the colours.
void applyPanelColors(gui::Widget* widget, const rapidjson::Value& options);
// Inner size, direction and bounce of a scroll view.
void applyScrollViewOwn(gui::Widget* widget, const rapidjson::Value& options);
// Inner size, direction, gravity and item margin of a list view.
void applyListViewOwn(gui::Widget* widget, const rapidjson::Value& options);
// The label atlas's properties when all five keys are there and the map file is not empty.
void applyLabelAtlasProperties(gui::Widget* widget, const rapidjson::Value& options, const char* charMapFile);
// Whether the five label-atlas keys all stand (both versions ask for them, whatever they load from).
bool hasLabelAtlasKeys(const rapidjson::Value& options);
// A button's steps after its textures: the nine-slice insets and size, then the title.
void applyButtonAfterTextures(gui::Widget* button, const rapidjson::Value& options, bool scale9);
// An image view's nine-slice size (only with both keys), then its insets.
void applyImageScale9(gui::Widget* image, const rapidjson::Value& options);
// A loading bar's direction (when in range) and percent.
void applyBarDirectionAndPercent(gui::Widget* bar, const rapidjson::Value& options);

} // namespace widgetoptions
} // namespace extension
NS_EM_END
