#include "RoadShot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BWLog.h"
#include "BWRichLabel.h"
#include "BWRichLayout.h"
#include "BWUIAnimation.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIMenuBar.h"
#include "BWUIPageGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIScreen.h"
#include "BWUIScrollView.h"
#include "BWUISystem.h"
#include "BWUITableView.h"
#include "BWUITextField.h"
#include "BWUIToggleButton.h"
#include "BWUIWebView.h"
#include "BWUIWindow.h"
#include "BaseScene.h"
#include "EMActionManager.h"
#include "EAGLView.h"
#include "EMDirector.h"
#include "EMGL.h"
#include "EMLabelAtlas.h"
#include "EMLabelBMFont.h"
#include "EMResourceManager.h"
#include "EMHeadlessGLSurface.h"
#include "EMScreenshot.h"
#include "EMSprite.h"
#include "EMTextureCache.h"
#include "mathkit.h"
#include "GuideLayer.h"
#include "MaskLayer.h"
#include "RoadRunner.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

void AppendEscaped(std::string& out, const std::string& s)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

long Round(float v)
{
    return std::lround(double(v));
}

// One bullet per character, as the overlay field shows a password.
std::string Mask(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            out += "\xE2\x80\xA2";
        }
    }
    return out;
}

// A design-point box as the tree writes it: "[x, y, width, height]".
std::string BoxText(float x, float y, float width, float height)
{
    RoadBox box;
    box.left = x;
    box.bottom = y;
    box.right = x + width;
    box.top = y + height;
    return RoadShot::BoxText(box);
}

// The picture the widget's look names when neither the texture cache nor the catalogue knows it
// (it is drawn as nothing or a stand-in); empty otherwise.
std::string MissingPicture(BWUIWidget* w)
{
    const int type = w->GetRenderType();
    if (type != kBWRenderSingleSprite && type != kBWRenderNineSprite) {
        return std::string();
    }
    const std::string& name = type == kBWRenderSingleSprite ? w->GetSingleSpriteState().GetImage(w->GetLook())
                                                             : w->GetNineSpriteState().GetImage(w->GetLook());
    if (name.empty() || EMTextureCache::sharedTextureCache()->textureForName(name.c_str()) ||
        EMResourceManager::sharedResourceManager()->findResource(name.c_str())) {
        return std::string();
    }
    return name;
}

// Where a rich label's laid-out text lies, in design points: the union of the boxes of the
// glyphs and pictures on its lines, as the layout placed them inside the widget's box, and how many
// lines there are. (The line metrics' widths run from the line's end pen, so they overstate.)
void DescribeRichText(BWUIRichLabel* label, float x, float y, float width, float height, std::string& out)
{
    BWRichLabel* rich = label->GetRichLabel();
    BWRichLayout* layout = rich ? rich->GetLayout() : nullptr;
    if (!layout) {
        return;
    }
    const float s = BWRichLayout::UIScale() > 0 ? BWRichLayout::UIScale() : 1.0f;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const std::vector<BWRichElement*>& line : layout->GetLines()) {
        for (const BWRichElement* e : line) {
            const BWRichMetrics& m = e->GetMetrics();
            const bool points = e->HasLayoutKind(BWRichElement::kLayoutPointMetrics);
            const float w = points ? float(m.width) : float(m.width) / s;
            const float h = points ? float(m.height) : float(m.height) / s;
            if (w <= 0 || h <= 0) {
                continue;
            }
            const float ex = float(e->GetPositionX());
            const float ey = float(e->GetPositionY());
            x0 = any ? std::min(x0, ex) : ex;
            y0 = any ? std::min(y0, ey) : ey;
            x1 = any ? std::max(x1, ex + w) : ex + w;
            y1 = any ? std::max(y1, ey + h) : ey + h;
            any = true;
        }
    }
    const EMExtent& size = label->GetSize();
    const float kx = size.width > 0 ? width / size.width : 1.0f;
    const float ky = size.height > 0 ? height / size.height : kx;
    out += ", \"lines\": " + std::to_string(layout->GetLines().size()) + ", \"textbox\": " +
           BoxText(x + x0 * kx, y + y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
}

// The box the atlas label's characters cover, in design points.
void DescribeAtlasText(BWUIAtlasLabel* atlas, std::string& out)
{
    EMLabelAtlas* label = atlas->GetLabel();
    if (!label) {
        return;
    }
    const EMExtent& size = label->getContentSize();
    out += ", \"textbox\": " + RoadShot::BoxText(RoadShot::DesignBox(label, EMBounds(0, 0, size.width, size.height)));
}

// Whether an action runs on the node: its geometry, opacity or visibility then follows the frame
// the action began on, and that frame follows when a server's reply landed.
bool HasRunningAction(EMNode* node)
{
    EMActionManager* actions = node->getActionManager();
    return actions && actions->numberOfRunningActionsInTarget(node) > 0;
}

// Whether an action runs on the node or on any node above it.
bool MovedFromAbove(EMNode* node)
{
    for (EMNode* p = node; p; p = p->getParent()) {
        if (HasRunningAction(p)) {
            return true;
        }
    }
    return false;
}

// Where a widget stands: its "rect" and, for a label, what its text covers (", \"lines\": N,
// \"textbox\": [...]").
struct Place
{
    RoadBox box;
    std::string rect;
    std::string text;
};

Place PlaceOf(BWUIWidget* w)
{
    Place place;
    const EMExtent& size = w->GetSize();
    place.box = RoadShot::DesignBox(w, EMBounds(0, 0, size.width, size.height));
    const long x = Round(place.box.left);
    const long y = Round(place.box.bottom);
    place.rect = "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(Round(place.box.right) - x) +
                 ", " + std::to_string(Round(place.box.top) - y) + "]";
    if (BWUIRichLabel* label = dynamic_cast<BWUIRichLabel*>(w)) {
        DescribeRichText(label, place.box.left, place.box.bottom, place.box.right - place.box.left,
                         place.box.top - place.box.bottom, place.text);
    } else if (BWUIAtlasLabel* atlas = dynamic_cast<BWUIAtlasLabel*>(w)) {
        DescribeAtlasText(atlas, place.text);
    }
    return place;
}

// Where the widgets a running action moves stand once their actions end (a loop's at its base, where
// it began): what the tree compares, since where they stand on the shot's frame follows the frame
// their action began on. Found by putting every node an action runs on, in the windows and above
// them, where its actions leave it, reading the boxes, and putting each back.
class SettledPlaces
{
public:
    explicit SettledPlaces(const std::vector<BWUIWidget*>& windows)
    {
        std::unordered_set<EMNode*> seen;
        for (BWUIWidget* w : windows) {
            for (EMNode* p = w->getParent(); p; p = p->getParent()) {
                Collect(p, seen);
            }
            CollectTree(w, seen);
        }
        if (m_moved.empty()) {
            return;
        }
        for (const Moved& m : m_moved) {
            m.settled.applyTo(m.node);
        }
        for (BWUIWidget* w : windows) {
            Read(w, MovedFromAbove(w));
        }
        for (auto it = m_moved.rbegin(); it != m_moved.rend(); ++it) {
            it->drawn.applyTo(it->node);
        }
    }

    // The widget's settled place, or null where no action moves it.
    const Place* Of(BWUIWidget* w) const
    {
        auto it = m_places.find(w);
        return it == m_places.end() ? nullptr : &it->second;
    }

private:
    struct Moved
    {
        EMNode* node;
        EMNodePlace drawn;
        EMNodePlace settled;
    };

    void Collect(EMNode* node, std::unordered_set<EMNode*>& seen)
    {
        if (!seen.insert(node).second || !HasRunningAction(node)) {
            return;
        }
        m_moved.push_back({ node, EMNodePlace::of(node), node->getActionManager()->settledPlaceOf(node) });
    }

    void CollectTree(EMNode* node, std::unordered_set<EMNode*>& seen)
    {
        Collect(node, seen);
        EMArray* children = node->getNodeChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            CollectTree(static_cast<EMNode*>(children->objectAtIndex(i)), seen);
        }
    }

    void Read(BWUIWidget* w, bool moving)
    {
        moving = moving || HasRunningAction(w);
        if (moving) {
            m_places.emplace(w, PlaceOf(w));
        }
        EMArray* children = w->GetChildWidgets();
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            Read(static_cast<BWUIWidget*>(children->objectAtIndex(i)), moving);
        }
    }

    std::vector<Moved> m_moved;
    std::unordered_map<BWUIWidget*, Place> m_places;
};

void Describe(BWUIWidget* w, std::string& out, int depth, bool moving, const SettledPlaces* settled)
{
    moving = moving || HasRunningAction(w);
    const Place place = PlaceOf(w);
    const std::string pad(size_t(depth) * 2, ' ');
    out += pad + "{\"name\": ";
    AppendEscaped(out, w->GetName());
    out += ", \"kind\": ";
    AppendEscaped(out, RoadShot::KindOf(w));
    out += ", \"rect\": " + place.rect;
    out += std::string(", \"visible\": ") + (w->IsVisible() ? "true" : "false");
    // How much of what lies under its box the widget hides: the alpha its quad draws with (a colour
    // widget's opacity is its colour's alpha), or a picture's opacity; and the opacity of another
    // widget fading in or out.
    const int render = w->GetRenderType();
    if (render == ember::brightwork::kBWRenderColor || render == ember::brightwork::kBWRenderSingleSprite ||
        render == ember::brightwork::kBWRenderNineSprite) {
        out += ", \"cover\": " + std::to_string(int(w->getDisplayedOpacity()));
    }
    if (render != ember::brightwork::kBWRenderColor && w->getOpacity() < 255) {
        out += ", \"opacity\": " + std::to_string(int(w->getOpacity()));
    }
    if (w->IsClip()) {
        out += ", \"clips\": true";
    }
    if (moving) {
        out += ", \"moving\": true";
        // Where it stands once its actions end, where that is not where this frame draws it.
        const Place* end = settled ? settled->Of(w) : nullptr;
        if (end && (end->rect != place.rect || end->text != place.text)) {
            out += ", \"settled\": {\"rect\": " + end->rect + end->text + "}";
        }
    }
    const std::string missing = MissingPicture(w);
    if (!missing.empty()) {
        out += ", \"missing\": ";
        AppendEscaped(out, missing);
    }
    std::string text;
    BWUITextField* field = dynamic_cast<BWUITextField*>(w);
    if (field && field->IsPassword()) {
        out += ", \"mask\": ";
        AppendEscaped(out, Mask(field->GetText()));
    } else if (RoadShot::TextOf(w, &text)) {
        out += ", \"text\": ";
        AppendEscaped(out, text);
    }
    out += place.text;
    EMArray* children = w->GetChildWidgets();
    const uint32_t count = children ? children->count() : 0;
    if (count == 0) {
        out += "}";
        return;
    }
    out += ", \"children\": [\n";
    for (uint32_t i = 0; i < count; ++i) {
        Describe(static_cast<BWUIWidget*>(children->objectAtIndex(i)), out, depth + 1, moving, settled);
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += pad + "]}";
}

// What the running scene draws over the windows: its black mask while a fade has not uncovered
// the screen yet ("fade": the alpha it draws with), and the newbie guide's pointer ("guide": the
// box of the control its hand points at, the hole through which touches pass, and the hand's).
std::string DescribeScene()
{
    EMDirector* director = EMDirector::existingDirector();
    BaseScene* scene = director ? dynamic_cast<BaseScene*>(director->getRunningScene()) : nullptr;
    if (!scene) {
        return std::string();
    }
    std::string out;
    MaskLayer* mask = scene->GetMaskLayer();
    if (mask && mask->isVisible() && mask->getOpacity() > 0) {
        out += ", \"fade\": " + std::to_string(int(mask->getOpacity()));
    }
    GuideLayer* guide = scene->GetGuideLayer();
    if (guide && guide->isVisible() && guide->GetMode() != GuideLayer::kModeNone) {
        RoadBox target;
        if (guide->GetMode() == GuideLayer::kModeRect) {
            target = RoadShot::DesignBox(guide, EMBounds(guide->GetRectOrigin().x, guide->GetRectOrigin().y,
                                                         guide->GetRectSize().width, guide->GetRectSize().height));
        } else {
            const float d = guide->GetCircleRadius() * 2;
            target = RoadShot::DesignBox(guide, EMBounds(guide->GetCircleOrigin().x, guide->GetCircleOrigin().y, d, d));
        }
        out += ", \"guide\": {\"target\": " + RoadShot::BoxText(target);
        EMSprite* hand = guide->GetHand();
        EMLayerColor* indicator = guide->GetIndicator();
        if (hand && indicator && indicator->isVisible()) {
            const EMExtent& size = hand->getContentSize();
            out += ", \"hand\": " + RoadShot::BoxText(RoadShot::DesignBox(hand, EMBounds(0, 0, size.width, size.height)));
        }
        out += "}";
    }
    return out;
}

} // namespace

bool RoadShot::TextOf(BWUIWidget* w, std::string* text)
{
    if (BWUITextField* field = dynamic_cast<BWUITextField*>(w)) {
        if (field->IsPassword()) {
            return false;
        }
        *text = field->GetText();
    } else if (BWUIRichLabel* label = dynamic_cast<BWUIRichLabel*>(w)) {
        *text = label->GetText();
    } else if (BWUIAtlasLabel* atlas = dynamic_cast<BWUIAtlasLabel*>(w)) {
        *text = atlas->GetText();
    } else {
        return false;
    }
    return true;
}

const char* RoadShot::KindOf(BWUIWidget* w)
{
    // Derived kinds first.
    if (dynamic_cast<BWUIScreen*>(w)) return "Screen";
    if (dynamic_cast<BWUIWindow*>(w)) return "Window";
    if (dynamic_cast<BWUIFrame*>(w)) return "Frame";
    if (dynamic_cast<BWUIToggleButton*>(w)) return "ToggleButton";
    if (dynamic_cast<BWUIButton*>(w)) return "Button";
    if (dynamic_cast<BWUITextField*>(w)) return "TextField";
    if (dynamic_cast<BWUIRichLabel*>(w)) return "RichLabel";
    if (dynamic_cast<BWUIAtlasLabel*>(w)) return "AtlasLabel";
    if (dynamic_cast<BWUIImageView*>(w)) return "ImageView";
    if (dynamic_cast<BWUIProgressView*>(w)) return "ProgressView";
    if (dynamic_cast<BWUIWebView*>(w)) return "WebView";
    if (dynamic_cast<BWUIPageGridView*>(w)) return "PageGridView";
    if (dynamic_cast<BWUIGridView*>(w)) return "GridView";
    if (dynamic_cast<BWUITableView*>(w)) return "TableView";
    if (dynamic_cast<BWUIScrollView*>(w)) return "ScrollView";
    if (dynamic_cast<BWUIMenuBar*>(w)) return "MenuBar";
    if (dynamic_cast<BWUIAnimation*>(w)) return "Animation";
    if (dynamic_cast<BWUIPanel*>(w)) return "Panel";
    return "Widget";
}

RoadBox RoadShot::DesignBox(EMNode* node, const EMBounds& rect)
{
    BWUISystem* ui = BWUISystem::GetInstance();
    const EMCoord origin = ui->GetUIOrigin();
    const float scale = ui->GetUIScale() > 0 ? ui->GetUIScale() : 1.0f;
    const float left = rect.origin.x, bottom = rect.origin.y;
    const float right = left + rect.size.width, top = bottom + rect.size.height;
    const EMCoord corners[4] = { node->convertToWorldSpace(EMCoord(left, bottom)),
                                 node->convertToWorldSpace(EMCoord(right, bottom)),
                                 node->convertToWorldSpace(EMCoord(left, top)),
                                 node->convertToWorldSpace(EMCoord(right, top)) };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const EMCoord& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    RoadBox box;
    box.left = (minX - origin.x) / scale;
    box.bottom = (minY - origin.y) / scale;
    box.right = (maxX - origin.x) / scale;
    box.top = (maxY - origin.y) / scale;
    return box;
}

std::string RoadShot::BoxText(const RoadBox& box)
{
    const long x = Round(box.left);
    const long y = Round(box.bottom);
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(Round(box.right) - x) + ", " +
           std::to_string(Round(box.top) - y) + "]";
}

std::string RoadShot::DescribeWidget(BWUIWidget* widget)
{
    std::string out;
    if (widget && BWUISystem::HasInstance()) {
        const SettledPlaces settled({ widget });
        Describe(widget, out, 0, MovedFromAbove(widget), &settled);
    }
    return out;
}

void RoadShot::AppendJsonText(std::string& out, const std::string& text)
{
    AppendEscaped(out, text);
}

std::string RoadShot::DescribeWindows()
{
    if (!BWUISystem::HasInstance()) {
        return "{}\n";
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    std::vector<BWUIScreen*> screens = ui->GetScreens();
    // Bottom first; screens of one z keep the order they were added in.
    std::stable_sort(screens.begin(), screens.end(),
                     [](BWUIScreen* a, BWUIScreen* b) { return a->getZOrder() < b->getZOrder(); });
    const EMExtent& design = BWUISystem::GetDesignSize();
    std::string out = "{\"size\": [" + std::to_string(Round(design.width)) + ", " +
                      std::to_string(Round(design.height)) + "], \"windows\": [\n";
    std::vector<BWUIWidget*> shown;
    for (BWUIScreen* s : screens) {
        EMArray* windows = s->GetChildWidgets();
        for (uint32_t i = 0; windows && i < windows->count(); ++i) {
            BWUIWidget* w = static_cast<BWUIWidget*>(windows->objectAtIndex(i));
            if (RoadRunner::IsShownUpToScreen(w)) {
                shown.push_back(w);
            }
        }
    }
    const SettledPlaces settled(shown);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            out += ",\n";
        }
        Describe(shown[i], out, 1, MovedFromAbove(shown[i]), &settled);
    }
    out += "\n], \"overlay\": " + DescribeOverlay();
    out += DescribeScene();
    const std::string map = DescribeMap();
    if (!map.empty()) {
        out += ", \"map\": " + map;
    }
    out += "}\n";
    return out;
}

namespace {

// The shown texts under NODE, hidden for the ground's one visit: a rich label or a font label,
// whose children are its glyphs and pictures, hidden whole; a sprite's or an atlas's text (a
// character's name, a fight's floating numbers and skill names), which may stand on a plate it
// holds as a child (the plate is the text's ground), draws itself as nothing (a blend that keeps
// what lies under it) while its children draw.
struct HiddenTexts
{
    std::vector<EMNode*> hidden;
    std::vector<std::pair<EMTextureProtocol*, emBlendPair>> blended;

    void Collect(EMNode* node)
    {
        if (!node || !node->isVisible()) {
            return;
        }
        if (dynamic_cast<BWRichLabel*>(node) || dynamic_cast<EMLabelBMFont*>(node)) {
            hidden.push_back(node);
            return;
        }
        EMTextureProtocol* blend = dynamic_cast<EMTextureProtocol*>(node);
        if (blend && dynamic_cast<EMLabelProtocol*>(node)) {
            blended.emplace_back(blend, blend->getBlendFunc());
        }
        if (EMArray* children = node->getNodeChildren()) {
            for (uint32_t i = 0; i < children->count(); ++i) {
                Collect(static_cast<EMNode*>(children->objectAtIndex(i)));
            }
        }
    }
    void Hide()
    {
        for (EMNode* n : hidden) {
            n->setVisible(false);
        }
        for (auto& b : blended) {
            b.first->setBlendFunc(emBlendPair{ GL_ZERO, GL_ONE });
        }
    }
    void Show()
    {
        for (EMNode* n : hidden) {
            n->setVisible(true);
        }
        for (auto& b : blended) {
            b.first->setBlendFunc(b.second);
        }
    }
};

} // namespace

bool RoadShot::WriteGround(const std::string& path)
{
    EMDirector* director = EMDirector::existingDirector();
    EMScene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) {
        BW_LOG_ERROR("road shot %s: no running scene to draw", path.c_str());
        return false;
    }
    int w = 0;
    int h = 0;
    if (!emFrameSize(w, h)) {
        BW_LOG_ERROR("road shot %s: no frame to draw", path.c_str());
        return false;
    }
    // A framebuffer of its own: the frame's own picture stays as drawn for every other shot of this
    // frame. Its colour buffer is of the headless surface's own format and it has no depth or
    // stencil, as the surface's framebuffer: the software rasteriser then reuses the pipelines it
    // built for the frame (another format costs it half a second to build them anew). No screen
    // clips by stencil.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EMColourBuffer colour;
    colour.create(w, h);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    colour.attach();
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        BW_LOG_ERROR("road shot %s: no framebuffer for the ground (%dx%d)", path.c_str(), w, h);
    } else {
        // The same frame's scene as the director drew it, its texts hidden for this one visit: no
        // scheduler pass, no scene switch, so the next frame is the one it would have been.
        HiddenTexts texts;
        texts.Collect(scene);
        texts.Collect(director->getNotificationNode());
        texts.Hide();
        glClear(GL_COLOR_BUFFER_BIT);
        mkGLPushMatrix();
        scene->visit();
        if (EMNode* notification = director->getNotificationNode()) {
            notification->visit();
        }
        mkGLPopMatrix();
        texts.Show();
        ok = emSaveFrameBufferPNG(path.c_str(), true);
        if (!ok) {
            BW_LOG_ERROR("road shot %s: the ground could not be written", path.c_str());
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glDeleteFramebuffers(1, &framebuffer);
    colour.release();
    return ok;
}

bool RoadShot::Write(const std::string& dir, const std::string& name)
{
    const std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (!emSaveFrameBufferPNG((base + ".png").c_str())) {
        BW_LOG_ERROR("road shot %s: the picture could not be written", base.c_str());
        return false;
    }
    if (!WriteGround(base + ".ground.png")) {
        return false;
    }
    std::ofstream json(base + ".json", std::ios::binary | std::ios::trunc);
    json << DescribeWindows();
    json.close();
    if (!json) {
        BW_LOG_ERROR("road shot %s: the tree could not be written", base.c_str());
        return false;
    }
    return true;
}
