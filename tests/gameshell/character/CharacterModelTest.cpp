// The character model: which armature it keeps or swaps, what its delegate hears, events of the
// current armature only, and the mirroring, read back from the headless surface.
#include "CharacterFixture.h"

#include "ArmatureHelper.h"
#include "CharacterModel.h"
#include "EMArray.h"
#include "EMTouchDispatcher.h"
#include "TargetedTouchArmature.h"

using chartest::CharacterFixture;
using ember::EMCoord;

namespace {

// The tests below ask the model for motions and read this log to see which callbacks came, in
// which order and for which armature. On the first armature the delegate joins it to the parent
// node; later ones are placed by the model itself. The log is cleared between steps so that each
// comparison covers one action, and the parent node is also what the pixel test draws.
struct Delegate : CharacterModelDelegate
{
    void OnArmatureAdded(ember::extension::EMArmature* a) override
    {
        log.push_back("added " + a->getName());
        if (parent) {
            // The z order 2 marks a join made here; an armature the model joins by itself has 0,
            // which the replacement test checks.
            parent->addChild(a, 2);
        }
    }
    void OnArmatureChanged(ember::extension::EMArmature* a) override { log.push_back("changed " + a->getName()); }
    void OnFrameEvent(ember::extension::EMBone*, const char* e, int, int) override
    {
        log.push_back(std::string("frame ") + e);
    }
    void OnMovementEvent(ember::extension::EMArmature*, ember::extension::MovementEventType type,
                         const char* id) override
    {
        // The type is logged as its number: the start event reads 0 and COMPLETE reads 1.
        log.push_back("movement " + std::to_string(int(type)) + " " + id);
    }
    std::vector<std::string> log;
    // Not retained here; the fixture holds the reference and releases it after the model.
    ember::EMNode* parent = nullptr;
};

class CharacterModelTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be tested here before nodes are made.
        if (HasFatalFailure()) {
            return;
        }
        parent = ember::EMNode::create();
        // The node from create belongs to the pool, so the fixture takes its own reference, given
        // back in TearDown.
        parent->retain();
        parent->setPosition(EMCoord(32, 20));
        model = new CharacterModel();
        delegate.parent = parent;
        model->SetDelegate(&delegate);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, hence the null tests. Model and parent go
        // before the base class destroys the singletons and the director beneath them.
        if (model) {
            model->release();
        }
        if (parent) {
            parent->release();
        }
        CharacterFixture::TearDown();
    }

    DirectionInfo Facing(uint32_t degree) { return *DirectionUtil::GetDirectionInfo(degree); }

    ember::EMNode* parent = nullptr;
    CharacterModel* model = nullptr;
    Delegate delegate;
};

} // namespace

TEST_F(CharacterModelTest, AnEmptyMotionIsStandAndTheSameAskCreatesNothing)
{
    DefineArmature("5_0_stand", "5_0_stand", "stand_f.png");
    model->ChangeMotion(5, Facing(0), "");
    // The new armature's start event comes through as well.
    EXPECT_EQ((std::vector<std::string>{ "added 5_0_stand", "changed 5_0_stand", "movement 0 m" }), delegate.log);
    TargetedTouchArmature* shown = model->GetArmature();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(parent, shown->getParent());
    // Taken before the repeated asks, so that one which retained the armature again would be
    // noticed.
    const int references = shown->retainCount();
    // The cast gives the list one element type; a plain nullptr would keep it from being deduced.
    for (const char* motion : { "stand", "", static_cast<const char*>(nullptr) }) {
        model->ChangeMotion(5, Facing(0), motion);
    }
    EXPECT_EQ(3u, delegate.log.size());
    EXPECT_EQ(shown, model->GetArmature());
    EXPECT_EQ(references, int(shown->retainCount()));
    EXPECT_EQ(16.0f, model->GetArmatureBox("5_0_stand").size.width);
    // An unknown bone name yields the zero box and is not an error.
    EXPECT_TRUE(model->GetArmatureBox("no such bone").equals(ember::EMBoundsZero));
}

TEST_F(CharacterModelTest, WithoutANewArmatureTheOldOnePlaysOn)
{
    DefineArmature("5_0_stand", "5_0_stand", "stand_f.png");
    model->ChangeMotion(5, Facing(0), "stand");
    TargetedTouchArmature* shown = model->GetArmature();
    // Three frames in, so that a restart of the movement would show as a lower frame index below.
    shown->getAnimation()->update(3.0f / 60.0f);
    const int frame = shown->getAnimation()->getCurrentFrameIndex();
    // No export and no placeholder: nothing is made.
    model->ChangeMotion(5, Facing(0), "run");
    EXPECT_EQ(shown, model->GetArmature());
    EXPECT_EQ(3u, delegate.log.size());
    EXPECT_TRUE(shown->getAnimation()->isPlaying());
    shown->getAnimation()->update(1.0f / 60.0f);
    EXPECT_GT(shown->getAnimation()->getCurrentFrameIndex(), frame);
}

TEST_F(CharacterModelTest, AReplacementJoinsTheOldParentAndOnlyTheCurrentArmatureReports)
{
    DefineArmature("5_0_stand", "5_0_stand", "stand_f.png");
    DefineArmature("5_0_run", "5_0_run", "run_f.png");
    model->ChangeMotion(5, Facing(0), "stand");
    TargetedTouchArmature* old = model->GetArmature();
    // The test's own reference keeps the old armature alive after the replacement, so that its
    // parent, touch state and count can still be read.
    old->retain();
    // Enabling touch registers a targeted handler with the dispatcher; the swap has to remove it,
    // or the count of handlers below would not be zero.
    old->SetTouchEnabled(true, -2, true);
    const unsigned held = old->retainCount();
    delegate.log.clear();
    model->ChangeMotion(5, Facing(0), "run");
    TargetedTouchArmature* now = model->GetArmature();
    ASSERT_NE(old, now);
    // Joined by the parent's plain add (its own z order 0), without OnArmatureAdded.
    EXPECT_EQ((std::vector<std::string>{ "changed 5_0_run", "movement 0 m" }), delegate.log);
    EXPECT_EQ(parent, now->getParent());
    EXPECT_EQ(0, now->getZOrder());
    EXPECT_EQ(nullptr, old->getParent());
    EXPECT_FALSE(old->IsTouchEnabled());
    EXPECT_EQ(0u, director->getTouchDispatcher()->getTargetedHandlers()->count());
    // The replaced armature's completion never reaches the delegate; the current one's does.
    delegate.log.clear();
    // The events are handed to the model directly: from the replaced armature, from none and from
    // the current one. Only the last may be passed on.
    model->OnMovementEvent(old, ember::extension::COMPLETE, "m");
    model->OnMovementEvent(nullptr, ember::extension::COMPLETE, "m");
    model->OnMovementEvent(now, ember::extension::COMPLETE, "m");
    // A frame event carries a bone and no armature, so the bone is what tells the model whose
    // event it is.
    model->OnFrameEvent(old->getBone("5_0_stand"), "fire", 0, 1);
    model->OnFrameEvent(now->getBone("5_0_run"), "fire", 0, 1);
    EXPECT_EQ((std::vector<std::string>{ "movement 1 m", "frame fire" }), delegate.log);
    // The model, the parent and the dispatcher let it go.
    EXPECT_LE(old->retainCount(), held - 2);
    EXPECT_EQ(1u, now->getParent()->getChildrenCount());
    old->release();
}

TEST_F(CharacterModelTest, TheFlipMirrorsInPixelsAndTurningBackRestoresIt)
{
    // The bone stands 8 points right of the armature's origin: mirrored, it shows 8 points left.
    DefineArmature("5_0_stand", "5_0_stand", "stand_f.png", 0x00FF00FF, 8, 12, true, 8, 8);
    // Stand is green and run is blue, so a lit pixel tells which armature is drawn as well as on
    // which side.
    DefineArmature("5_0_run", "5_0_run", "run_f.png", 0x0000FFFF, 8, 12, true, 8, 8);
    struct Case
    {
        const char* motion;
        uint32_t degree;
        float scale;
        int litX;
        int darkX;
        int g, b;
    };
    // The parent stands at x 32 and the bone 8 points off it, so the 8-point sprite is centred at
    // 40, or at 24 when mirrored. Its height is 20 + 12 = 32, the row sampled. Motions alternate
    // so that no ask repeats the one shown.
    const Case cases[] = {
        { "stand", 0, 1.0f, 40, 24, 255, 0 }, { "run", 180, -1.0f, 24, 40, 0, 255 },
        { "stand", 0, 1.0f, 40, 24, 255, 0 }, { "run", 200, -1.0f, 24, 40, 0, 255 },
        { "stand", 90, -1.0f, 24, 40, 255, 0 }, { "run", 270, 1.0f, 40, 24, 0, 255 },
    };
    for (const Case& c : cases) {
        // Each ask makes a new armature, mirrored by the facing (the view turns a kept one).
        model->ChangeMotion(5, Facing(c.degree), c.motion);
        ASSERT_NE(nullptr, model->GetArmature());
        EXPECT_EQ(c.scale, model->GetArmature()->getScaleX()) << c.motion << c.degree;
        model->GetArmature()->getAnimation()->update(1.0f / 60.0f);
        Render(parent);
        EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(c.litX, 32), 0, c.g, c.b)) << c.motion << c.degree;
        // The opposite side must be black, which rules out the old armature still being drawn
        // there.
        EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(c.darkX, 32), 0, 0, 0)) << c.motion << c.degree;
    }
}

TEST_F(CharacterModelTest, AMotionNameThatDoesNotFitTheNameBufferHasNoExport)
{
    const std::string longMotion(120, 'm');
    char name[ArmatureHelper::kNameSize];
    // On a name too long the buffer is left as an empty string, not a cut-off name that might
    // match another export.
    EXPECT_FALSE(ArmatureHelper::FormatName(name, 5, 0, longMotion.c_str()));
    EXPECT_STREQ("", name);
    // The largest 32-bit id must print unsigned; a signed format would give -1.
    EXPECT_TRUE(ArmatureHelper::FormatName(name, 4294967295u, 0, "stand"));
    EXPECT_STREQ("4294967295_0_stand", name);
    // With the placeholder known as loaded, the helper has a name to fall back on when none can be
    // formed.
    DefinePlaceholder();
    EXPECT_STREQ("default_motion", ArmatureHelper::GetInstance()->GetArmatureFileName(5, 0, longMotion.c_str()));
    model->ChangeMotion(5, Facing(0), longMotion.c_str());
    ASSERT_NE(nullptr, model->GetArmature());
    EXPECT_EQ("default_motion", model->GetArmature()->getName());
}

TEST_F(CharacterModelTest, AMissingPlaceholderIsAskedForAgainOnceItsFileIsThere)
{
    ArmatureHelper* helper = ArmatureHelper::GetInstance();
    EXPECT_STREQ("", helper->GetArmatureFileName(5, 0, "stand"));
    // The failed ask must not leave the request flag set, or the ask after the file appears would
    // start no load.
    EXPECT_FALSE(helper->IsDefaultMotionRequested()) << "no file, no load under way";
    AddExport("default_motion", 0x808080FF);
    // Still empty although the file now exists: the load has only been started, and no scheduler
    // frame has run to hand over its result.
    EXPECT_STREQ("", helper->GetArmatureFileName(5, 0, "stand"));
    EXPECT_TRUE(helper->IsDefaultMotionRequested());
}
