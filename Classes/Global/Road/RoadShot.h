// A road shot: the picture of the last drawn frame, the same frame drawn without its texts (the
// ground the shot check reads each text's contrast against) and the open windows as a tree. The tree is a
// JSON document {"size": [W, H], "windows": [...]}, windows bottom first in z order, each widget
// with its name, kind, rectangle in design points (x, y from the bottom left, width, height, whole
// points), visible flag, "moving" where an action runs on it or on a node above it (its geometry
// then depends on the frame the action began on) with, where they leave it elsewhere than this
// frame draws it, "settled": its box (and a label's text box and lines) once those actions end (a
// loop's where it began), children in child order and, for a label or a
// text field, its text; a password field gives its mask, never its text. For the shot check a
// label also gives the box its text covers ("textbox", and a rich label its "lines"), a widget
// whose picture neither the texture cache nor the catalogue knows names it ("missing"), a widget
// that draws over its box how much of what lies under it it hides ("cover": the alpha it draws
// with), another widget below full opacity that opacity ("opacity", a fade's phase), and a widget
// that clips what it holds to its box "clips". The running scene's black mask while it still covers
// the screen gives "fade" (its alpha), and the newbie guide's pointer "guide" (the "target" box its
// hole and circle show, the "hand" box while the hand shows). While the map scene runs, "map" holds the shown
// map: its id, its characters, its portals and a fight's fighters. Main thread only, with the
// view's GL context.
#pragma once

#include <string>

#include "EMGeometry.h"

namespace ember {
class EMNode;
namespace brightwork {
class BWUIWidget;
}
} // namespace ember

// A box on the screen in design points from the bottom left: its edges.
struct RoadBox
{
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

class RoadShot
{
public:
    // The tree of every shown window of the UI system; "{}" without one.
    static std::string DescribeWindows();
    // The views over the game, the channel's window among them, as a JSON array: each with its class,
    // frame in overlay points from the top left, hidden flag, text (a password field: one '*' a
    // character) and children.
    static std::string DescribeOverlay();
    // The running map scene as a JSON object: "id", "characters" (each with its kind, id, name, view
    // id, shown armature, visible flag, body box, label text and label box) and "portals" (id, type,
    // armature, the box a touch hits) and "fighters" (the fighters of a running battle: id, config id,
    // camp, life, mana, state, feet, visible flag, body box) and, on a shown battle, "floating" (the
    // texts over the fighters: fighter id, kind, text, visible flag, opacity, text box); empty
    // without a running map scene.
    static std::string DescribeMap();
    // The box RECT of NODE's space covers on the screen: its four corners in the world, back to
    // design points, so a scaled or anchored node still gives what it covers.
    static RoadBox DesignBox(ember::EMNode* node, const ember::EMBounds& rect);
    // "[x, y, width, height]" of a design box, whole points.
    static std::string BoxText(const RoadBox& box);
    // TEXT as a JSON string, quotes and escapes included, appended to OUT.
    static void AppendJsonText(std::string& out, const std::string& text);
    static std::string DescribeWidget(ember::brightwork::BWUIWidget* widget);
    // The widget's kind as the layouts name it ("Button", "RichLabel", ...).
    // The text a label or a plain text field shows (a password field's is never given).
    static bool TextOf(ember::brightwork::BWUIWidget* widget, std::string* text);
    static const char* KindOf(ember::brightwork::BWUIWidget* widget);
    // DIR/NAME.png, DIR/NAME.ground.png (WriteGround's) and DIR/NAME.json; false, logged, when one
    // cannot be written.
    static bool Write(const std::string& dir, const std::string& name);
    // PATH: the last drawn frame drawn once more with its texts hidden (rich labels, buttons' titles,
    // engine labels), what lies behind each text's glyphs, for the shot check's contrast; into a
    // framebuffer of its own, the texts shown again after it, nothing stepped. False, logged, without
    // a running scene or when it cannot be drawn or written.
    static bool WriteGround(const std::string& path);
};
