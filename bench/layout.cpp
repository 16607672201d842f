// A window of 2,000 widgets built from its layout text (parse and load) beside the same tree made
// in code with the same setters in the same order: the loader should cost little over the widgets
// it makes. The window holds a frame and 111 panels of 17 widgets each (image views, buttons with
// titles, rich labels, atlas labels, progress views, toggles) whose images are in the texture
// cache, as the controller's preload leaves them. Freeing the tree is not timed.
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUILoader.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"
#include "BWUIWidgetBuilderFactory.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMResourceManager.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <typeinfo>
#include <string>
#include <vector>

// Times two ways of building one widget tree and reports no time unless an untimed first build of
// each shows that they match. LayoutText writes the tree as markup, which LayoutTree parses and
// loads, while CodeTree makes it by direct calls, so a change to one has to be made in the other.
// Run owns the setup, the comparison through SameTree, the timed loop and the teardown. It takes
// the builder as an argument, which puts both cases under the same conditions.
USING_NS_EM;
using namespace ember::brightwork;

namespace {

const int kPanels = 111;
// Comes to 2 + 111 * 18 = 2,000, where 18 is one panel plus its 4 + 3 + 4 + 2 + 2 + 2 children.
// Run derives the item rate from it, so a changed loop bound in LayoutText and CodeTree needs a
// change here too.
const int kWidgets = 2 + kPanels * 18; // window, frame, panels and their 17 children each

const char* const kImages[] = { "ui/frame.png", "ui/icon.png",  "ui/btn_n.png", "ui/btn_p.png", "ui/btn_d.png",
                                "ui/digits.png", "ui/bar.png",  "ui/bar_bg.png", "ui/tog_n.png", "ui/tog_p.png" };

// Paired by index with kTitleTexts. The three buttons of a panel take one key each: the markup
// carries it as TextID, and CodeTree looks it up with getString.
const char* const kTitles[] = { "T_OK", "T_CANCEL", "T_BUY" };
const char* const kTitleTexts[] = { "OK", "Cancel", "Buy" };

// Held by the caller, as the controller holds the images it preloaded: every rich-text change
// drops the textures only the cache still holds.
std::vector<EMTexture2D*> AddTextures()
{
    std::vector<EMTexture2D*> held;
    std::vector<unsigned char> px(32 * 32 * 4, 200);
    // Each texture keeps the reference it was born with, and Run gives that back after the timed
    // loop. The names have to match the image paths used in LayoutText and CodeTree, or the builds
    // would not find these textures in the cache.
    for (const char* name : kImages) {
        EMTexture2D* t = new EMTexture2D();
        t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 32, 32, EMExtent(32, 32));
        t->setResourceName(name);
        EMTextureCache::sharedTextureCache()->addTextureForName(t, name);
        held.push_back(t);
    }
    for (int i = 0; i < 3; ++i) {
        EMResourceManager::sharedResourceManager()->addString(kTitles[i], kTitleTexts[i]);
    }
    return held;
}

// Where the i-th child of a panel sits.
float ChildX(int i) { return float((i % 6) * 30); }
// Both helpers compute in integers before converting, which gives rows of six: child 16 sits at x
// = 16 % 6 * 30 = 120 and y = 16 / 6 * 40 = 80.
float ChildY(int i) { return float((i / 6) * 40); }

std::string LayoutText()
{
    std::string x = "<UI><Window ID=\"W\" Modal=\"1\" ModalMaskColor=\"80000000\">"
                    "<Frame ID=\"F\" Size=\"960,640\" AnchorPoint=\"0.5,0.5\" Position=\"480,320\">";
    // One element is formatted at a time, and snprintf cuts whatever passes 511 characters. A cut
    // element would lose its closing bracket and spoil the markup, so enlarge this before adding
    // long attributes.
    char buf[512];
    for (int p = 0; p < kPanels; ++p) {
        std::snprintf(buf, sizeof(buf),
                      "<Panel ID=\"P%d\" Clip=\"1\" Position=\"%d,%d\" Size=\"180,120\" NineSpriteImage=\"ui/frame.png\" "
                      "NineSpriteCapInsets=\"4,4,8,8\" RenderType=\"nine_sprite\">",
                      p, (p % 5) * 190, (p / 5) * 25);
        x += buf;
        // Counts children across all kinds for the position, while i restarts with each kind for
        // the ID. The first button is therefore B0 but sits as child 4, at (120, 0). CodeTree
        // numbers its children the same way.
        int c = 0;
        for (int i = 0; i < 4; ++i, ++c) {
            std::snprintf(buf, sizeof(buf),
                          "<ImageView ID=\"I%d\" AnchorPoint=\"0,0\" Position=\"%g,%g\" Size=\"32,32\" "
                          "SingleSpriteImage=\"ui/icon.png\" RenderType=\"single_sprite\"/>",
                          i, ChildX(c), ChildY(c));
            x += buf;
        }
        for (int i = 0; i < 3; ++i, ++c) {
            std::snprintf(buf, sizeof(buf),
                          "<Button ID=\"B%d\" Position=\"%g,%g\" Size=\"80,28\" NormalSpriteImage=\"ui/btn_n.png\" "
                          "PressedSpriteImage=\"ui/btn_p.png\" DisabledSpriteImage=\"ui/btn_d.png\" "
                          "RenderType=\"single_sprite\" Dimension=\"80,28\" FontSize=\"18\" FontColor=\"FFFFFFFF\" "
                          "TextAlign=\"center,middle\" TextID=\"%s\" TouchStyle=\"large\"/>",
                          i, ChildX(c), ChildY(c), kTitles[i]);
            x += buf;
        }
        for (int i = 0; i < 4; ++i, ++c) {
            // Colours in the markup put alpha first: FFFFE0A0 here is emRgba8{ 0xFF, 0xE0, 0xA0,
            // 0xFF } in CodeTree, and the window's 80000000 is black with alpha 0x80.
            std::snprintf(buf, sizeof(buf),
                          "<RichLabel ID=\"L%d\" AnchorPoint=\"0,1\" Position=\"%g,%g\" Dimension=\"160,auto_size\" "
                          "FontSize=\"16\" FontColor=\"FFFFE0A0\" FontStyle=\"bold|shadow\" TextAlign=\"left,top\">"
                          "Level %d hero</RichLabel>",
                          i, ChildX(c), ChildY(c), p + i);
            x += buf;
        }
        for (int i = 0; i < 2; ++i, ++c) {
            std::snprintf(buf, sizeof(buf),
                          "<AtlasLabel ID=\"A%d\" Position=\"%g,%g\" CharMapFile=\"ui/digits.png\" CharWidth=\"16\" "
                          "CharHeight=\"32\" StartChar=\"0\">%d</AtlasLabel>",
                          i, ChildX(c), ChildY(c), 1000 + p);
            x += buf;
        }
        for (int i = 0; i < 2; ++i, ++c) {
            std::snprintf(buf, sizeof(buf),
                          "<ProgressView ID=\"V%d\" Position=\"%g,%g\" Size=\"120,12\" SingleSpriteImage=\"ui/bar_bg.png\" "
                          "RenderType=\"single_sprite\" ProgressImage=\"ui/bar.png\"/>",
                          i, ChildX(c), ChildY(c));
            x += buf;
        }
        for (int i = 0; i < 2; ++i, ++c) {
            std::snprintf(buf, sizeof(buf),
                          "<ToggleButton ID=\"G%d\" Position=\"%g,%g\" Size=\"40,40\" NormalSpriteImage=\"ui/tog_n.png\" "
                          "PressedSpriteImage=\"ui/tog_p.png\" RenderType=\"single_sprite\" GroupId=\"%d\" Pressed=\"%d\" "
                          "Repulsion=\"other\"/>",
                          i, ChildX(c), ChildY(c), p, i == 0);
            x += buf;
        }
        x += "</Panel>";
    }
    x += "</Frame></Window></UI>";
    return x;
}

// For the kinds whose markup has no AnchorPoint (buttons, progress views, toggles): the anchor is
// left as create() set it. Both parent-size flags are cleared before the explicit size is given.
void Place(BWUIWidget* w, const char* name, float x, float y, float width, float height)
{
    w->SetName(name);
    w->setPosition(EMCoord(x, y));
    w->SetWidthParentSize(false);
    w->SetHeightParentSize(false);
    w->SetSize(EMExtent(width, height));
}

// For widgets whose markup does name an anchor. It is set before the position, the order in which
// the attributes stand in the layout text.
void Place(BWUIWidget* w, const char* name, const EMCoord& anchor, float x, float y, float width, float height)
{
    w->SetName(name);
    w->setAnchorPoint(anchor);
    w->setPosition(EMCoord(x, y));
    w->SetWidthParentSize(false);
    w->SetHeightParentSize(false);
    w->SetSize(EMExtent(width, height));
}

// Hand-written twin of LayoutText. Each widget is added to its parent straight after creation and
// only then configured, so the setters run on an attached widget; moving AddWidget to the end
// would time a different sequence of work.
BWUIWindow* CodeTree()
{
    EMResourceManager* strings = EMResourceManager::sharedResourceManager();
    BWUIWindow* window = BWUIWindow::create();
    window->SetName("W");
    window->SetModal(true);
    window->SetModalMaskColor(emRgba8{ 0, 0, 0, 0x80 });
    BWUIFrame* frame = BWUIFrame::create();
    window->AddWidget(frame);
    frame->SetName("F");
    frame->setAnchorPoint(EMCoord(0.5f, 0.5f));
    frame->setPosition(EMCoord(480, 320));
    frame->SetWidthParentSize(false);
    frame->SetHeightParentSize(false);
    frame->SetSize(EMExtent(960, 640));
    char name[16];
    char text[32];
    for (int p = 0; p < kPanels; ++p) {
        BWUIPanel* panel = BWUIPanel::create();
        frame->AddWidget(panel);
        std::snprintf(name, sizeof(name), "P%d", p);
        panel->SetName(name);
        panel->SetClip(true);
        panel->setPosition(EMCoord(float((p % 5) * 190), float((p / 5) * 25)));
        panel->SetWidthParentSize(false);
        panel->SetHeightParentSize(false);
        panel->SetSize(EMExtent(180, 120));
        panel->SetNineSprite("ui/frame.png", EMBounds(4, 4, 8, 8));
        panel->SetRenderType(kBWRenderNineSprite);
        int c = 0;
        for (int i = 0; i < 4; ++i, ++c) {
            BWUIImageView* image = BWUIImageView::create();
            panel->AddWidget(image);
            std::snprintf(name, sizeof(name), "I%d", i);
            Place(image, name, EMCoord(0, 0), ChildX(c), ChildY(c), 32, 32);
            image->SetSingleSpriteImage("ui/icon.png");
            image->SetRenderType(kBWRenderSingleSprite);
        }
        for (int i = 0; i < 3; ++i, ++c) {
            BWUIButton* button = BWUIButton::create();
            panel->AddWidget(button);
            std::snprintf(name, sizeof(name), "B%d", i);
            Place(button, name, ChildX(c), ChildY(c), 80, 28);
            button->SetSingleSpriteImage("ui/btn_n.png", 0);
            button->SetSingleSpriteImage("ui/btn_p.png", 1);
            button->SetSingleSpriteImage("ui/btn_d.png", 2);
            button->SetRenderType(kBWRenderSingleSprite);
            // The text attributes of a Button element belong to the label inside it, so they are
            // set there rather than on the button. The markup's "center,middle" corresponds to 2,
            // 2, and its TextID to the string looked up by the same key.
            BWUIRichLabel* title = button->GetTitleLabel();
            title->SetDimensions(EMExtent(80, 28), EMExtent(80, 28));
            title->SetFontSize(18);
            title->SetFontColor(emRgba8{ 255, 255, 255, 255 });
            title->SetTextAlign(2, 2);
            title->SetText(strings->getString(kTitles[i]));
            button->SetTouchStyle(kBWTouchLarge);
        }
        for (int i = 0; i < 4; ++i, ++c) {
            BWUIRichLabel* label = BWUIRichLabel::create();
            panel->AddWidget(label);
            std::snprintf(name, sizeof(name), "L%d", i);
            label->SetName(name);
            label->setAnchorPoint(EMCoord(0, 1));
            label->setPosition(EMCoord(ChildX(c), ChildY(c)));
            // The zero height stands for "auto_size" in the markup. Likewise "bold|shadow" is 1 |
            // 16 and "left,top" is 1, 1 in the calls below.
            label->SetDimensions(EMExtent(160, 0), EMExtent(160, 0));
            label->SetFontSize(16);
            label->SetFontColor(emRgba8{ 0xFF, 0xE0, 0xA0, 0xFF });
            label->SetFontStyle(1 | 16);
            label->SetTextAlign(1, 1);
            std::snprintf(text, sizeof(text), "Level %d hero", p + i);
            label->SetText(text);
        }
        for (int i = 0; i < 2; ++i, ++c) {
            BWUIAtlasLabel* atlas = BWUIAtlasLabel::create();
            panel->AddWidget(atlas);
            std::snprintf(name, sizeof(name), "A%d", i);
            atlas->SetName(name);
            atlas->setPosition(EMCoord(ChildX(c), ChildY(c)));
            std::snprintf(text, sizeof(text), "%d", 1000 + p);
            atlas->SetCharMap(text, "ui/digits.png", 16, 32, '0');
        }
        for (int i = 0; i < 2; ++i, ++c) {
            BWUIProgressView* bar = BWUIProgressView::create();
            panel->AddWidget(bar);
            std::snprintf(name, sizeof(name), "V%d", i);
            Place(bar, name, ChildX(c), ChildY(c), 120, 12);
            bar->SetSingleSpriteImage("ui/bar_bg.png");
            bar->SetRenderType(kBWRenderSingleSprite);
            // The markup has no attribute for this call, nor for the ClearText on the toggles'
            // titles below. Neither has a line to match in LayoutText.
            bar->SetProgressType(kBWProgressBar);
            bar->SetProgressImage("ui/bar.png");
        }
        for (int i = 0; i < 2; ++i, ++c) {
            BWUIToggleButton* toggle = BWUIToggleButton::create();
            panel->AddWidget(toggle);
            std::snprintf(name, sizeof(name), "G%d", i);
            Place(toggle, name, ChildX(c), ChildY(c), 40, 40);
            toggle->SetSingleSpriteImage("ui/tog_n.png", 0);
            toggle->SetSingleSpriteImage("ui/tog_p.png", 1);
            toggle->SetRenderType(kBWRenderSingleSprite);
            toggle->GetTitleLabel()->ClearText();
            // The panel number serves as the group, so each group holds just the two toggles of
            // one panel, the first pressed and the second not.
            toggle->SetGroupId(p);
            toggle->SetPressedSilent(i == 0, false);
            toggle->SetRepulsion(1);
        }
    }
    return window;
}

// Counts w itself plus everything below it, so a leaf gives 1. Title labels are included: a full
// tree gives 2,000 + 111 * 5 = 2,555, and Run takes the 555 off again.
int CountWidgets(BWUIWidget* w)
{
    int n = 1;
    for (uint32_t i = 0; i < w->GetWidgetCount(); ++i) {
        n += CountWidgets(static_cast<BWUIWidget*>(w->GetChildWidgets()->objectAtIndex(i)));
    }
    return n;
}

// The two trees must match for the times to compare: names, kinds, geometry, looks and titles.
bool SameTree(BWUIWidget* a, BWUIWidget* b)
{
    // The child counts are compared here, before the loop below indexes both lists with the same
    // i. A setting added to both builders is only checked if its result is compared in this
    // function.
    if (a->GetName() != b->GetName() || typeid(*a) != typeid(*b) || a->GetWidgetCount() != b->GetWidgetCount() ||
        !a->getPosition().equals(b->getPosition()) || !a->getContentSize().equals(b->getContentSize()) ||
        !a->getAnchorPoint().equals(b->getAnchorPoint()) || a->GetRenderType() != b->GetRenderType() ||
        a->IsClip() != b->IsClip() || a->GetSingleSpriteState().GetImage(1) != b->GetSingleSpriteState().GetImage(1) ||
        a->GetNineSpriteState().GetImage(0) != b->GetNineSpriteState().GetImage(0)) {
        return false;
    }
    // Both have the same dynamic type by now, so lb is non-null whenever la is, and testing la
    // alone is enough.
    BWUIRichLabel* la = dynamic_cast<BWUIRichLabel*>(a);
    BWUIRichLabel* lb = dynamic_cast<BWUIRichLabel*>(b);
    if (la && (la->GetFontSize() != lb->GetFontSize() || !la->GetMaxSize().equals(lb->GetMaxSize()) ||
               la->GetHorizontalAlign() != lb->GetHorizontalAlign())) {
        return false;
    }
    for (uint32_t i = 0; i < a->GetWidgetCount(); ++i) {
        if (!SameTree(static_cast<BWUIWidget*>(a->GetChildWidgets()->objectAtIndex(i)),
                      static_cast<BWUIWidget*>(b->GetChildWidgets()->objectAtIndex(i)))) {
            return false;
        }
    }
    return true;
}

// Declared ahead because Run calls it with arguments that do not depend on the template parameter,
// so the name must be known where the template is defined.
BWUIWindow* LayoutTree(const std::string& layout, std::vector<char>& text);

template <class Build> void Run(benchmark::State& state, Build build)
{
    EMHeadlessGLSurface surface;
    if (!surface.create(960, 640)) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    if (!BWUISystem::GetInstance()->Initialize(960, 640, 1)) {
        state.SkipWithError("no UI system");
        return;
    }
    std::vector<EMTexture2D*> textures = AddTextures();
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    // One untimed build of each first: fonts, glyph pages, shaders and builders are made once per
    // process.
    pools->push();
    std::vector<char> text;
    BWUIWindow* fromLayout = LayoutTree(LayoutText(), text);
    BWUIWindow* fromCode = CodeTree();
    // The null tests come first and short-circuit, so SameTree, which dereferences both arguments,
    // is not entered if either build failed.
    const bool same = fromLayout && fromCode && SameTree(fromLayout, fromCode);
    pools->pop();
    if (!same) {
        state.SkipWithError("the layout and the code build different trees");
        return;
    }
    int widgets = 0;
    for (auto _ : state) {
        pools->push();
        BWUIWindow* w = build();
        // Stops the clock as soon as the window exists, which keeps the counting and the pool's
        // pop out of the time. It has to be resumed before the next iteration begins.
        state.PauseTiming();
        if (!w) {
            // SkipWithError does not leave the loop by itself, hence the break; the pop before it
            // balances this iteration's push.
            state.SkipWithError("no window");
            pools->pop();
            break;
        }
        widgets = CountWidgets(w);
        pools->pop();
        state.ResumeTiming();
    }
    // A button's (and a toggle's) title label is a widget of its own beside the layout's.
    state.counters["widgets"] = double(widgets - kPanels * 5);
    // Both cases use the same 2,000 per build, so their item rates compare directly.
    state.SetItemsProcessed(state.iterations() * kWidgets);
    BWUIWidgetBuilderFactory::DestroyInstance();
    BWUILoader::DestroyInstance();
    BWUISystem::DestroyInstance();
    EMResourceManager::purgeSharedManager();
    // Matches the new in AddTextures. The cache is purged only afterwards, and the GL surface is
    // destroyed last, once the objects made while it existed have been let go.
    for (EMTexture2D* t : textures) {
        t->release();
    }
    EMTextureCache::purgeSharedTextureCache();
    EMDirector::sharedDirector()->end();
    EMDirector::sharedDirector()->mainLoop();
    // The director's end took the pool stack with it; this drains the fresh one.
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    surface.destroy();
}

// Parsing is in place, so each build starts from a fresh copy of the bytes.
BWUIWindow* LayoutTree(const std::string& layout, std::vector<char>& text)
{
    // Refills the caller's buffer, whose capacity survives between builds, so later iterations
    // copy without allocating. ParseXml receives only a pointer, so the terminator added next
    // marks the end of the text.
    text.assign(layout.begin(), layout.end());
    text.push_back('\0');
    BWXmlUtil::Document doc;
    if (!BWXmlUtil::ParseXml(&doc, text.data())) {
        return nullptr;
    }
    return BWUILoader::GetInstance()->LoadWindow(&doc, "W");
}

// The markup is generated once, outside the timed loop. Copying it into the buffer is part of
// every timed build, along with the parse and the load.
void BM_LayoutParseAndLoad(benchmark::State& state)
{
    const std::string layout = LayoutText();
    std::vector<char> text;
    Run(state, [&] { return LayoutTree(layout, text); });
}

void BM_LayoutInCode(benchmark::State& state)
{
    Run(state, CodeTree);
}

} // namespace

BENCHMARK(BM_LayoutParseAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutInCode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
