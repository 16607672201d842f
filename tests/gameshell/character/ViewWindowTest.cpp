// A character view wholly off the window is neither visited nor drawn; one that reaches into it by any
// of its parts (figure, shadow, name) draws what a full visit draws, pixel for pixel, read back from
// the surface; a figure that moves into the window, by its own transform or its motion, is drawn on
// the frame it reaches it.
#include "CharacterFixture.h"

#include "BWRichLabel.h"
#include "CharacterView.h"
#include "EMSprite.h"
#include "EMTestGL.h"
#include "EMTestTextures.h"
#include "MapInteractiveLayer.h"
#include "TargetedTouchArmature.h"

#include <GLES2/gl2.h>

#include <functional>

using chartest::CharacterFixture;

namespace {

class ViewWindowTest : public CharacterFixture
{
protected:
    // The surface after a clear and `visit` of the view.
    template <typename Visit>
    std::vector<uint8_t> Drawn(Visit visit, unsigned* draws)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ember::test::EMTestGL::resetCallCounts();
        visit();
        glFinish();
        *draws = ember::test::EMTestGL::callCount("glDrawElements") + ember::test::EMTestGL::callCount("glDrawArrays");
        return gl.pixels();
    }

    // The node's culling draw (`visit`) first, then the engine's, which draws every part whatever it
    // covers: the same pixels, and draw calls exactly when the full draw lights a pixel. True when it
    // lights one.
    template <typename Node>
    bool DrawsAsTheEnginesVisit(Node* node, const std::string& what)
    {
        unsigned culledDraws = 0;
        unsigned fullDraws = 0;
        const std::vector<uint8_t> culled = Drawn([&] { node->visit(); }, &culledDraws);
        const std::vector<uint8_t> full = Drawn([&] { node->ember::EMNode::visit(); }, &fullDraws);
        EXPECT_TRUE(culled == full) << what;
        const bool anyLit = std::any_of(full.begin(), full.end(), [](uint8_t b) { return b != 0; });
        EXPECT_EQ(anyLit, culledDraws > 0) << what;
        return anyLit;
    }
};

} // namespace

TEST_F(ViewWindowTest, AViewOffTheWindowDrawsNothingAndOneReachingIntoItDrawsAsAFullVisit)
{
    AddPng("shadow.png", 24, 12, 0x4060A0C0);
    AddFile("6_0_stand.ExportJson", "{}");
    // A 16 x 24 figure standing on the view's origin, its shadow centred there, its name above.
    DefineArmature("6_0_stand", "6_0_stand", "stand_f.png", 0xFF3000FF, 0, 12, true, 16, 24);
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    ASSERT_NE(nullptr, view);
    view->SetNameText("Edge", ember::emRgba8{ 238, 238, 238, 255 }, 0);
    ASSERT_NE(nullptr, view->GetArmature());
    ASSERT_NE(nullptr, view->GetShadow());
    ASSERT_NE(nullptr, view->GetNameLabel());
    view->GetArmature()->update(chartest::kFrame);
    const float nameY = view->GetNameLabel()->getPosition().y;
    ASSERT_GT(nameY, 24.0f);

    struct Case
    {
        const char* what;
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        { "inside", 32, 20, true },
        { "figure over the left edge", -5, 20, true },
        { "figure over the right edge", 69, 20, true },
        { "shadow's top row over the top edge", 32, 64 + 5, true },
        { "name alone over the bottom edge", 32, -nameY - 4, true },
        { "mirrored figure over the left edge", -5, 20, true },
        { "far right", 200, 20, false },
        { "below, name and all", 32, -nameY - 80, false },
        { "above", 32, 100, false },
        { "left and below", -100, -100, false },
    };
    for (const Case& c : cases) {
        const bool mirrored = std::string(c.what).rfind("mirrored", 0) == 0;
        view->GetArmature()->setScaleX(mirrored ? -1.0f : 1.0f);
        view->setPosition(ember::EMCoord(c.x, c.y));
        EXPECT_EQ(c.drawn, DrawsAsTheEnginesVisit(view, c.what)) << c.what;
    }
}

TEST_F(ViewWindowTest, TheMapLayerDrawsItsViewsPartsOfOnePictureTogetherAndEveryPixelAsTheirVisits)
{
    AddPng("shadow.png", 24, 12, 0x4060A0C0);
    AddFile("6_0_stand.ExportJson", "{}");
    AddFile("7_0_stand.ExportJson", "{}");
    DefineArmature("6_0_stand", "6_0_stand", "six_f.png", 0xFF3000FF, 0, 12, true, 16, 24);
    DefineArmature("7_0_stand", "7_0_stand", "seven_f.png", 0x20C0FFC0, 0, 12, true, 12, 20);
    // Apart, overlapping by their figures, their names over another's figure, one half off the
    // window, one wholly off it; a plain sprite between them draws in its place. Some stand off whole
    // pixels (their shadows then sample between texels), one name is another colour.
    struct Place
    {
        uint32_t viewId;
        float x, y;
        int z;
        bool gold;
    };
    const Place places[] = { { 6, 10, 4, 60, false },   { 7, 54, 4, 60, false },    { 6, 18, 10, 54, false },
                             { 7, 30, 14, 50, false },  { 6, 34, 40, 24, false },   { 7, 40, 44, 20, false },
                             { 6, 62, 30, 34, false },  { 7, 300, 20, 44, false },  { 6, 12.5f, 52, 10, false },
                             { 7, 50.25f, 50, 8, true }, { 6, 24, 56.5f, 6, false }, { 7, 56, 58, 4, false } };
    // The layer as a map places it: on whole pixels, between them, and scaled as a smaller window
    // shows the design.
    struct Layer
    {
        const char* what;
        float x, y, scale;
    };
    const Layer layers[] = { { "whole pixels", 0, 0, 1 }, { "between pixels", 0.5f, -0.25f, 1 },
                             { "scaled", 1, 0, 0.75f } };
    for (const Layer& setup : layers) {
        MapInteractiveLayer* layer = MapInteractiveLayer::create();
        ASSERT_NE(nullptr, layer);
        layer->setPosition(ember::EMCoord(setup.x, setup.y));
        layer->setScale(setup.scale);
        for (const Place& p : places) {
            CharacterView* view = CharacterManager::GetInstance()->CreateView(p.viewId);
            ASSERT_NE(nullptr, view);
            const ember::emRgba8 colour = p.gold ? ember::emRgba8{ 250, 200, 40, 255 } : ember::emRgba8{ 238, 238, 238, 255 };
            view->SetNameText(p.viewId == 6 ? "Ash" : "Wren", colour, 0);
            view->setPosition(ember::EMCoord(p.x, p.y));
            ASSERT_NE(nullptr, view->GetArmature());
            view->GetArmature()->update(chartest::kFrame);
            layer->addChild(view, p.z);
        }
        ember::EMSprite* marker =
            ember::EMSprite::createFromTexture(ember::test::EMTestSolidTexture(8, 8, 0, 255, 0, 255));
        ASSERT_NE(nullptr, marker);
        marker->setPosition(ember::EMCoord(36, 30));
        layer->addChild(marker, 40);
        for (int round = 0; round < 2; ++round) {
            unsigned plainDraws = 0;
            unsigned queuedDraws = 0;
            const std::vector<uint8_t> plain = Drawn([&] { layer->ember::EMNode::visit(); }, &plainDraws);
            const unsigned plainBinds = ember::test::EMTestGL::callCount("glBindTexture");
            const std::vector<uint8_t> queued = Drawn([&] { layer->visit(); }, &queuedDraws);
            const unsigned queuedBinds = ember::test::EMTestGL::callCount("glBindTexture");
            EXPECT_TRUE(plain == queued) << setup.what << ", round " << round;
            // The parts of one picture that follow one another are one draw.
            EXPECT_LT(queuedDraws, plainDraws) << setup.what << ", round " << round;
            EXPECT_LT(queuedBinds, plainBinds) << setup.what << ", round " << round;
            EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](uint8_t b) { return b != 0; })) << setup.what;
        }
        layer->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(ViewWindowTest, AFigureMovingIntoTheWindowIsDrawnOnTheFrameItReachesIt)
{
    AddPng("shadow.png", 24, 12, 0x4060A0C0);
    AddFile("6_0_stand.ExportJson", "{}");
    DefineArmature("6_0_stand", "6_0_stand", "stand_f.png", 0xFF3000FF, 0, 12, true, 16, 24);
    // Its motion carries the figure 80 pixels right over its ten frames, away from its shadow and name.
    ember::extension::EMFrameData* last = ember::extension::EMArmatureDataManager::sharedArmatureDataManager()
                                              ->getAnimationData("6_0_stand")
                                              ->getMovement("m")
                                              ->getMovementBoneData("6_0_stand")
                                              ->getFrameData(1);
    ASSERT_NE(nullptr, last);
    last->x = 80;
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    ASSERT_NE(nullptr, view);
    view->SetNameText("Edge", ember::emRgba8{ 238, 238, 238, 255 }, 0);
    TargetedTouchArmature* armature = view->GetArmature();
    ASSERT_NE(nullptr, armature);
    armature->update(chartest::kFrame);
    // Figure, shadow and name wholly left of the window.
    view->setPosition(ember::EMCoord(-50, 20));
    const ember::EMCoord home = armature->getPosition();

    struct Step
    {
        const char* what;
        std::function<void()> move;
    };
    std::vector<Step> steps;
    for (int i = 1; i <= 12; ++i) {
        steps.push_back({ "the figure's own transform", [=] { armature->setPosition(home + ember::EMCoord(8.0f * i, 0)); } });
    }
    steps.push_back({ "the figure back", [=] { armature->setPosition(home); } });
    for (int i = 1; i <= 10; ++i) {
        steps.push_back({ "its motion's frames", [=] { armature->update(chartest::kFrame); } });
    }
    int drawnSteps = 0;
    int hiddenSteps = 0;
    for (size_t s = 0; s < steps.size(); ++s) {
        steps[s].move();
        const bool anyLit = DrawsAsTheEnginesVisit(view, std::string(steps[s].what) + ", step " + std::to_string(s));
        (anyLit ? drawnSteps : hiddenSteps) += 1;
    }
    // Both moves start off the window and end in it.
    EXPECT_GE(drawnSteps, 8);
    EXPECT_GE(hiddenSteps, 6);
}

TEST_F(ViewWindowTest, AViewOnTheMapLayerDrawsAsItsVisitAfterEachChangeOfItsParts)
{
    AddPng("shadow.png", 24, 12, 0x4060A0C0);
    AddFile("6_0_stand.ExportJson", "{}");
    DefineArmature("6_0_stand", "6_0_stand", "stand_f.png", 0xFF3000FF, 0, 12, true, 16, 24);
    MapInteractiveLayer* layer = MapInteractiveLayer::create();
    ASSERT_NE(nullptr, layer);
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    ASSERT_NE(nullptr, view);
    view->SetNameText("Ed", ember::emRgba8{ 238, 238, 238, 255 }, 0);
    ASSERT_NE(nullptr, view->GetArmature());
    view->GetArmature()->update(chartest::kFrame);
    // Right of the window, figure, shadow and short name and all.
    view->setPosition(ember::EMCoord(110, 20));
    layer->addChild(view, 1);
    ember::EMSprite* marker = ember::EMSprite::createFromTexture(ember::test::EMTestSolidTexture(8, 8, 0, 255, 0, 255));
    ASSERT_NE(nullptr, marker);
    marker->retain();

    // Each change is made after a frame has drawn the view as it stood: what the layer keeps of its
    // parts from that frame must not outlive the change.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    const Step steps[] = {
        { "as it stands", [] {}, false },
        { "a longer name reaching into the window",
          [&] { view->SetNameText("Edgeworth Longbottom", ember::emRgba8{ 238, 238, 238, 255 }, 0); }, true },
        { "its glyphs made", [] {}, true },
        { "the short name again", [&] { view->SetNameText("Ed", ember::emRgba8{ 238, 238, 238, 255 }, 0); }, false },
        { "a child reaching into the window",
          [&] {
              marker->setPosition(ember::EMCoord(-80, 8));
              view->addChild(marker, 1);
          },
          true },
        { "the child taken away", [&] { view->removeChild(marker, true); }, false },
        { "moved into the window", [&] { view->setPosition(ember::EMCoord(32, 16)); }, true },
        { "the shadow over the figure", [&] { view->reorderChild(view->GetShadow(), 10); }, true },
        { "hidden", [&] { view->setVisible(false); }, false },
        { "shown", [&] { view->setVisible(true); }, true },
        { "the figure mirrored", [&] { view->GetArmature()->setScaleX(-1.0f); }, true },
        // Its model still holds it: only the view's list lets it go.
        { "the figure taken off the view", [&] { view->removeChild(view->GetArmature(), true); }, true },
    };
    for (const Step& step : steps) {
        step.change();
        // The layer's own walk comes first: it meets a name whose glyphs are not made yet as a
        // player's frame does.
        EXPECT_EQ(step.drawn, DrawsAsTheEnginesVisit(layer, step.what)) << step.what;
    }
    marker->release();
    layer->removeAllChildrenWithCleanup(true);
}
