// The tappable sprites of the battle: a press that drifts 8 points is still a click, one that
// drifts 11 is cancelled at once; touches outside or on a hidden sprite are not taken; only an
// enabled flag of exactly 1 registers; the touch rectangle replaces the content area.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "TouchSprite.h"

using fighttest::FightFixture;

namespace {

struct Recorder : ITargetedSpriteTouchSelector
{
    void OnEvent(int kind, const ember::EMCoord&, CTargetedTouchSprite*) { calls.push_back("event " + std::to_string(kind)); }
    void OnClick(CTargetedTouchSprite*, const ember::EMCoord&) { calls.push_back("click"); }
    void OnPress(CTargetedTouchSprite*) { calls.push_back("press"); }
    void OnRelease(CTargetedTouchSprite*) { calls.push_back("release"); }
    std::vector<std::string> calls;
};

class TouchSpriteTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AddImage("drop_box.png", 255, 255, 255, 40, 40);
        sprite = CTargetedTouchSprite::create("drop_box.png");
        ASSERT_NE(nullptr, sprite);
        sprite->setPosition(ember::EMCoord(200, 200));
        scene->addChild(sprite);
        TouchSpriteSelector selector;
        selector.target = &recorder;
        selector.onEvent = static_cast<SpriteTouchEventHandler>(&Recorder::OnEvent);
        selector.onClick = static_cast<SpriteClickHandler>(&Recorder::OnClick);
        selector.onPress = static_cast<SpriteTouchHandler>(&Recorder::OnPress);
        selector.onRelease = static_cast<SpriteTouchHandler>(&Recorder::OnRelease);
        sprite->SetSelector(selector);
        sprite->SetTouchEnabled(1, -3, true);
    }

    void TearDown() override
    {
        if (sprite) {
            sprite->removeFromParentAndCleanup(true);
        }
        FightFixture::TearDown();
    }

    // A touch through the dispatcher: began, moved to each point, ended at the last (GL coordinates).
    void Drag(const std::vector<ember::EMCoord>& points)
    {
        ember::EMTouch* t = new ember::EMTouch();
        ember::EMTouchDispatcher* d = director->getTouchDispatcher();
        for (size_t i = 0; i < points.size(); ++i) {
            t->setTouchInfo(0, points[i].x, 640.0f - points[i].y);
            ember::EMSet set;
            set.addObject(t);
            if (i == 0) {
                d->touchesBegan(&set, nullptr);
            } else if (i + 1 < points.size()) {
                d->touchesMoved(&set, nullptr);
            } else {
                d->touchesMoved(&set, nullptr);
                d->touchesEnded(&set, nullptr);
            }
        }
        t->release();
    }

    Recorder recorder;
    CTargetedTouchSprite* sprite = nullptr;
};

TEST_F(TouchSpriteTest, ADriftOfEightPointsClicksAndOneOfElevenCancelsAtOnce)
{
    struct Case
    {
        float drift;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { 8, { "press", "event 0", "event 2", "click", "release" } },
        // Cancelled at the drift; the finger still over the sprite only moves over it after that.
        { 11, { "press", "event 0", "release", "event 1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drift);
        recorder.calls.clear();
        Drag({ { 195, 195 }, { 195 + c.drift, 195 }, { 195 + c.drift, 195 } });
        EXPECT_EQ(c.calls, recorder.calls);
        EXPECT_FALSE(sprite->IsPressed());
    }
}

TEST_F(TouchSpriteTest, OutsideHiddenOrNotRegisteredTakesNothing)
{
    Drag({ { 300, 300 }, { 300, 300 } });
    EXPECT_TRUE(recorder.calls.empty()) << "begun outside";
    sprite->setVisible(false);
    Drag({ { 200, 200 }, { 200, 200 } });
    EXPECT_TRUE(recorder.calls.empty()) << "hidden";
    sprite->setVisible(true);
    // A set rectangle replaces the content: only its corner (sprite coordinates) counts now.
    sprite->SetTouchRect(ember::EMBounds(0, 0, 10, 10));
    Drag({ { 200, 200 }, { 200, 200 } });
    EXPECT_TRUE(recorder.calls.empty()) << "outside the rectangle";
    Drag({ { 185, 185 }, { 185, 185 } });
    EXPECT_EQ((std::vector<std::string>{ "press", "event 0", "event 2", "click", "release" }), recorder.calls);
    // Disabled, then "enabled" with 2: stored, not registered.
    recorder.calls.clear();
    sprite->SetTouchEnabled(0, -3, true);
    sprite->SetTouchEnabled(2, -3, true);
    EXPECT_TRUE(sprite->IsTouchEnabled());
    Drag({ { 185, 185 }, { 185, 185 } });
    EXPECT_TRUE(recorder.calls.empty());
    // Activate clicks without a touch.
    EXPECT_TRUE(sprite->Activate());
    EXPECT_EQ((std::vector<std::string>{ "click" }), recorder.calls);
}

} // namespace
