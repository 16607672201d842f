// The animation widget over files read before (answered at once): sizing to the armature, names from
// file names, play and stop, switching files while playing, unloading only once the new armature
// stands, and what the widget leaves behind when it goes.
#include "AnimationFixture.h"

using namespace animtest;

// Drives the animation widget through its public calls while the export data is already in the
// armature manager, so a load finishes inside SetConfigFile and its result can be checked on the
// next line. The tests follow one widget from naming a file through playing, switching and failing
// to its destruction. They look at three places together: the widget's own state, the armature it
// shows, and the shared manager, where data must appear and vanish with the widget's files. A
// preload has to come before the SetConfigFile that relies on it.
class AnimationTest : public AnimationFixture
{
};

TEST_F(AnimationTest, LoadedFileShowsSizedToItsArmature)
{
    preload("Anim/spin.json", "Anim/spin");
    BWUIAnimation* w = widget();
    // A null name counts as an empty one and must not crash the widget.
    w->SetConfigFile(nullptr);
    EXPECT_TRUE(w->GetConfigFile().empty());
    w->SetConfigFile("Anim/spin.json");
    ASSERT_NE(w->GetArmature(), nullptr);
    EXPECT_FALSE(w->IsLoading());
    EXPECT_EQ(w->GetArmature()->getName(), "Anim/spin");
    EXPECT_EQ(w->GetArmature()->getParent(), w);
    EXPECT_TRUE(w->GetArmature()->getContentSize().equals(EMExtent(10, 6)));
    EXPECT_TRUE(w->getContentSize().equals(EMExtent(10, 6)));
    EXPECT_TRUE(w->getAnchorPoint().equals(EMCoord(0.5f, 0.5f)));
    // The widget keeps its centred anchor while the armature sits with its corner at the widget's
    // origin, so the two 10 x 6 boxes coincide.
    EXPECT_TRUE(w->GetArmature()->getAnchorPoint().equals(EMCoordZero));
    EXPECT_TRUE(w->GetArmature()->getPosition().equals(EMCoordZero));
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.last, w);

    // The same name again reloads nothing.
    EMArmature* shown = w->GetArmature();
    w->SetConfigFile("Anim/spin.json");
    EXPECT_EQ(w->GetArmature(), shown);
    EXPECT_EQ(delegate.calls, 1);
    w->release();
}

TEST_F(AnimationTest, ArmatureNameLosesOnlyThePartFromTheLastDot)
{
    struct Case
    {
        const char* file;
        const char* armature;
    };
    // The second name has two dots and a folder: only ".ExportJson" is cut, and "Fx/hero.v2" keeps
    // both. The data is registered under that exact name, so a cut at the first dot would find no
    // armature.
    const Case cases[] = { { "hero.json", "hero" }, { "Fx/hero.v2.ExportJson", "Fx/hero.v2" } };
    for (const Case& c : cases) {
        preload(c.file, c.armature);
        BWUIAnimation* w = widget();
        w->SetConfigFile(c.file);
        ASSERT_NE(w->GetArmature(), nullptr) << c.file;
        EXPECT_EQ(w->GetArmature()->getName(), c.armature);
        w->release();
    }
}

TEST_F(AnimationTest, PlayAndStop)
{
    preload("a.json", "a");
    BWUIAnimation* w = widget();
    w->Play(); // nothing to play yet
    EXPECT_FALSE(w->IsPlaying());
    w->SetConfigFile("a.json");
    EMArmatureAnimation* player = w->GetArmature()->getAnimation();
    // Loading alone starts nothing; the player counts as complete until Play.
    EXPECT_TRUE(player->isComplete());
    w->Play();
    EXPECT_TRUE(w->IsPlaying());
    EXPECT_EQ(player->getCurrentMovementID(), "m");
    EXPECT_TRUE(player->isPlaying());

    // A second Play restarts nothing.
    w->GetArmature()->update(3.0f / 60.0f);
    // The update above has moved the player on by three sixtieths of a second, so a restart by the
    // second Play would show as a different frame.
    const float frame = player->getCurrentFrame();
    w->Play();
    EXPECT_EQ(player->getCurrentFrame(), frame);

    w->Stop();
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_TRUE(player->isComplete());
    w->Play();
    EXPECT_TRUE(w->IsPlaying());
    // Play after Stop begins again at frame 0 and does not resume.
    EXPECT_EQ(player->getCurrentFrame(), 0.0f);
    w->release();
}

TEST_F(AnimationTest, SwitchingWhilePlayingLeavesThePlayingFlagSet)
{
    preload("a.json", "a");
    preload("b.json", "b");
    BWUIAnimation* w = widget();
    w->SetConfigFile("a.json");
    w->Play();
    w->SetConfigFile("b.json");
    EXPECT_EQ(w->GetArmature()->getName(), "b");
    EXPECT_TRUE(w->IsPlaying());
    EMArmatureAnimation* player = w->GetArmature()->getAnimation();
    // The flag is still set from the first armature, so this Play returns without touching the new
    // player. Stop has to clear the flag before Play can start "b".
    w->Play();
    EXPECT_TRUE(player->isComplete()); // the new armature was not started
    w->Stop();
    w->Play();
    EXPECT_TRUE(player->isPlaying());
    w->release();
}

TEST_F(AnimationTest, OldFileGoesOnlyOnceTheNewArmatureStands)
{
    preload("a.json", "a");
    // The file itself reads well, but the widget looks for "bad", from the file name, and finds
    // only "other".
    preload("bad.json", "other"); // names no armature "bad"
    preload("b.json", "b");
    BWUIAnimation* w = widget();
    w->SetConfigFile("a.json");
    EMArmature* first = w->GetArmature();

    w->SetConfigFile("bad.json");
    EXPECT_EQ(w->GetArmature(), first);
    EXPECT_TRUE(w->GetConfigFile().empty());
    // After the failure the current name is empty, while the previous one still names the file
    // whose armature is on show, so its data has to stay loaded. The delegate is not told of the
    // failure, hence the count of 1 below.
    EXPECT_EQ(w->GetPreviousConfigFile(), "a.json");
    EXPECT_NE(manager()->getArmatureData("a"), nullptr);
    EXPECT_EQ(delegate.calls, 1);
    w->release();

    BWUIAnimation* v = widget();
    v->SetConfigFile("a.json");
    v->SetConfigFile("b.json");
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr);
    EXPECT_NE(manager()->getArmatureData("b"), nullptr);
    EXPECT_EQ(v->GetArmature()->getName(), "b");
    // The armature of "a" has left the widget; only that of "b" is a child.
    EXPECT_EQ(v->getChildrenCount(), 1u);
    // An empty name loads nothing and leaves the armature shown.
    v->SetConfigFile("");
    EXPECT_EQ(v->GetArmature()->getName(), "b");
    EXPECT_EQ(v->GetPreviousConfigFile(), "b.json");
    v->release();
}

TEST_F(AnimationTest, DestroyingTheWidgetUnloadsItsFiles)
{
    preload("a.json", "a");
    preload("b.json", "b");
    BWUIAnimation* w = widget();
    w->SetConfigFile("a.json");
    w->SetConfigFile("b.json");
    EMArmature* shown = w->GetArmature();
    // Keeps the armature alive past its widget, so that its parent and reference count can be read
    // afterwards.
    shown->retain();
    w->release();
    // The widget goes only when the pool drops its reference too; release() gave back just the one
    // the test had taken.
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EXPECT_EQ(manager()->getArmatureData("b"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("b"), nullptr);
    EXPECT_EQ(shown->getParent(), nullptr);
    // The one reference left is the test's own, so the widget kept none behind.
    EXPECT_EQ(shown->retainCount(), 1u);
    shown->release();
}

TEST_F(AnimationTest, PlayWithoutMovementsDoesNothing)
{
    // With false the export has an empty mov_data list, so the armature builds but has no movement
    // to play.
    preload("still.json", "still", false);
    BWUIAnimation* w = widget();
    w->SetConfigFile("still.json");
    ASSERT_NE(w->GetArmature(), nullptr);
    w->Play();
    EXPECT_FALSE(w->IsPlaying());
    w->release();
}

TEST_F(AnimationTest, CloneHasNoFileArmatureOrDelegate)
{
    preload("a.json", "a");
    BWUIAnimation* w = widget();
    w->SetConfigFile("a.json");
    BWUIWidget* c = w->Clone();
    BWUIAnimation* copy = dynamic_cast<BWUIAnimation*>(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetArmature(), nullptr);
    EXPECT_TRUE(copy->GetConfigFile().empty());
    // The copy has no armature, so Play must do nothing here, as on a fresh widget.
    copy->Play();
    EXPECT_FALSE(copy->IsPlaying());
    w->release();
}
