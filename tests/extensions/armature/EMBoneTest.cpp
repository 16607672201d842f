// Bones and their displays: creation from definitions (parents first, unknown names, the empty
// armature), blend pairs, z order by data version, colour from the armature, composition of the
// bind values, display switching, and definitions replaced while armatures built from them live.
#include "ArmatureFixture.h"

#include "EMTransformMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace armtest;

class BoneTest : public ArmatureFixture
{
};

TEST_F(BoneTest, CreationByNameParentsFirstAndTheEmptyArmature)
{
    EXPECT_EQ(EMArmature::create("nobody"), nullptr);

    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    // Children defined before their parents, a parent of no definition and a cycle.
    bone(d, "hand", "arm", 0, { "a.png" });
    bone(d, "arm", "body", 0, { "a.png" });
    bone(d, "body", "", 0, { "a.png" });
    bone(d, "orphan", "ghost", 0, { "a.png" });
    bone(d, "p", "q");
    bone(d, "q", "p");
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getBoneDictionary()->count(), 6u);
    EXPECT_EQ(a->getBone("hand")->getParentBone(), a->getBone("arm"));
    EXPECT_EQ(a->getBone("arm")->getParentBone(), a->getBone("body"));
    EXPECT_EQ(a->getBone("orphan")->getParentBone(), nullptr);
    EXPECT_TRUE(a->getTopBoneList()->containsObject(a->getBone("orphan")));
    EXPECT_TRUE(a->getTopBoneList()->containsObject(a->getBone("body")));
    EXPECT_FALSE(a->getTopBoneList()->containsObject(a->getBone("hand")));
    // One of the cycle ends up on top, the other under it.
    EXPECT_NE(a->getBone("p")->getParentBone() == nullptr, a->getBone("q")->getParentBone() == nullptr);

    EMArmature* empty = EMArmature::create("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "new_armature");
    EXPECT_EQ(manager()->getArmatureData("new_armature"), empty->getArmatureData());
    EXPECT_EQ(manager()->getAnimationData("new_armature"), empty->getAnimation()->getAnimationData());
    // The next empty armature replaces the registered definitions; the first keeps its own.
    EMArmature* second = EMArmature::create(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getArmatureData(), empty->getArmatureData());
    EXPECT_EQ(empty->getArmatureData()->name, "new_armature");
}

TEST_F(BoneTest, BlendPairIsTakenOnlyWhenBothFactorsDiffer)
{
    struct Case
    {
        emBlendPair pair;
        bool taken;
    };
    const Case cases[] = { { { 770, 771 }, false }, { { 1, 1 }, false }, { { 770, 1 }, true } };
    for (const Case& c : cases) {
        EMBone* b = EMBone::create("b");
        b->setBlendFunc(c.pair);
        EXPECT_EQ(b->isBlendDirty(), c.taken);
        EXPECT_EQ(b->getBlendFunc().src, c.taken ? c.pair.src : 1u);
        EXPECT_EQ(b->getBlendFunc().dst, c.taken ? c.pair.dst : 771u);
    }
}

TEST_F(BoneTest, ZOrderAddsTheBindOrderFromVersionThreeTenths)
{
    for (float version : { 0.3f, 0.1f }) {
        Def d = define(version > 0.2f ? "new" : "old", version);
        bone(d, "b", "", 5);
        registerDef(d);
        EMArmature* a = EMArmature::create(d.armature->name.c_str());
        EMBone* b = a->getBone("b");
        b->getTweenData()->zOrder = 2;
        b->updateZOrder();
        EXPECT_EQ(b->getZOrder(), version > 0.2f ? 7 : 2);
    }
}

TEST_F(BoneTest, DisplayShowsTheArmaturesColourTimesTheFrames)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "b", "", 0, { "a.png" });
    EMFrameData* f = key(track(movement(d, "idle", 10), "b"), 0);
    f->usesColor = true;
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    a->getAnimation()->play("idle");
    a->setColor(emRgb8{ 255, 128, 0 });
    EMSkin* skin = static_cast<EMSkin*>(a->getBone("b")->getDisplayManagerCurrentNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getColor(), (emRgb8{ 255, 128, 0 }));
    EXPECT_EQ(skin->getOpacity(), 255);

    f->a = 128;
    a->getAnimation()->play("idle", 0);
    a->update(kFrame);
    EXPECT_EQ(skin->getOpacity(), 128);
    EXPECT_EQ(skin->getColor(), (emRgb8{ 255, 128, 0 }));
    EXPECT_EQ(a->getBone("b")->getColor(), emWHITE);
}

TEST_F(BoneTest, BindValuesAreComposedWithoutDriftUnderAMovingParent)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero", 0.3f);
    bone(d, "parent", "", 0, { "a.png" });
    bone(d, "child", "parent", 0, { "a.png" }, 10, 0);
    EMMovementData* m = movement(d, "bob", 10, 0, true);
    EMMovementBoneData* p = track(m, "parent");
    key(p, 0, 0, 0);
    key(p, 5, 0, 20);
    key(p, 9, 0, 0);
    key(track(m, "child"), 0, 0, 0);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    a->getAnimation()->play("bob");
    EMBone* parent = a->getBone("parent");
    EMBone* child = a->getBone("child");
    for (int i = 0; i < 40; ++i) {
        a->update(kFrame);
        // Recomputed every frame through its parent, the child stays at its bind offset.
        EXPECT_FLOAT_EQ(child->getWorldInfo()->x - parent->getWorldInfo()->x, 10.0f) << "frame " << i;
        EXPECT_FLOAT_EQ(child->getTweenData()->x, 0.0f);
    }
}

TEST_F(BoneTest, ChangeDisplayKeepsTheForceFlagAndHidesPastTheList)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    addFrame("b.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "b", "", 0, { "a.jpg", "b.png", "missing.png" });
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    EMBone* b = a->getBone("b");
    EMDisplayManager* dm = b->getDisplayManager();
    // Made once per definition; the frame of "a.jpg" is "a.png"; a missing frame makes no skin.
    ASSERT_EQ(dm->getDecorativeDisplayList()->count(), 3u);
    EMNode* first = dm->getDecorativeDisplayByIndex(0)->getDisplay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<EMSkin*>(first)->getDisplayName(), "a.png");
    EXPECT_EQ(dm->getDecorativeDisplayByIndex(2)->getDisplay(), nullptr);

    // Hidden by the armature (no movement frames); -1 on nothing shown changes nothing.
    EXPECT_EQ(dm->getCurrentDecorativeDisplay(), nullptr);
    b->changeDisplayWithIndex(0, false);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), first);
    b->changeDisplayWithIndex(0, true);
    EXPECT_TRUE(dm->getForceChangeDisplay());
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), first);
    b->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(dm->getForceChangeDisplay());
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), dm->getDecorativeDisplayByIndex(1)->getDisplay());
    EXPECT_EQ(dm->getDecorativeDisplayByIndex(0)->getDisplay(), first);
    b->changeDisplayWithIndex(9, false);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), nullptr);
    EXPECT_EQ(b->getDisplayRenderNodeType(), int(DISPLAY_NONE));
    // Visibility set while nothing shows has no lasting effect.
    dm->setVisible(false);
    b->changeDisplayWithIndex(0, false);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(BoneTest, DefinitionsReplacedWhileTheArmatureLives)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero", 0.3f);
    bone(d, "b", "", 0, { "a.png" });
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    ASSERT_NE(a, nullptr);
    EMArmatureData* own = a->getArmatureData();

    // A second file of the name replaces the registered definitions.
    Def again = define("hero", 0.1f);
    bone(again, "b", "", 0, { "a.png" });
    registerDef(again);
    a->retain();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    a->setParentBone(nullptr);
    EXPECT_EQ(a->getArmatureData(), own);
    EXPECT_FLOAT_EQ(a->getBone("b")->getDataVersion(), 0.3f);
    manager()->removeArmatureData("hero");
    a->setParentBone(nullptr);
    EXPECT_FLOAT_EQ(a->getArmatureData()->version, 0.3f);
    a->release();
}

TEST_F(BoneTest, RemovingAChildBoneRecursivelyTakesItsChildrenOffTheScreen)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "root", "", 0, { "a.png" });
    bone(d, "mid", "root", 0, { "a.png" });
    for (const char* n : { "c1", "c2", "c3" })
        bone(d, n, "mid", 0, { "a.png" });
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    for (const char* n : { "c1", "c2", "c3" })
        a->getBone(n)->changeDisplayWithIndex(0, false);
    a->getBone("root")->removeChildBone(a->getBone("mid"), true);
    for (const char* n : { "c1", "c2", "c3" }) {
        EXPECT_EQ(a->getBone(n)->getParentBone(), nullptr);
        EXPECT_EQ(a->getBone(n)->getDisplayManagerCurrentNode(), nullptr);
    }
    // Detached without a new parent: in no list, no longer updated.
    a->changeBoneParent(a->getBone("c1"), "root");
    EXPECT_EQ(a->getBone("c1")->getParentBone(), a->getBone("root"));
    a->changeBoneParent(a->getBone("c1"), nullptr);
    EXPECT_EQ(a->getBone("c1")->getParentBone(), nullptr);
    EXPECT_FALSE(a->getTopBoneList()->containsObject(a->getBone("c1")));
    EXPECT_EQ(a->getBoneDictionary()->count(), 5u);
}

TEST_F(BoneTest, NodeToMatrixUsesThePureRotationFormForOppositeSkews)
{
    EMBaseData n;
    n.skewX = 0.5f;
    n.skewY = -0.5f;
    n.scaleX = 2.0f;
    EMAffine2D m{};
    EMTransformMath::nodeToMatrix(n, m);
    EXPECT_FLOAT_EQ(m.b, float(-2.0 * std::sin(0.5)));
    EXPECT_FLOAT_EQ(m.a, float(2.0 * std::cos(0.5)));
}

// The transform of every skew, +0 among them (whose sine and cosine are not asked of the library),
// is bit for bit the formula's with the library's double-precision sine and cosine.
TEST_F(BoneTest, NodeToMatrixIsTheFormulaBitForBitForEverySkew)
{
    const float skews[] = {0.0f, -0.0f, 1e-30f, -1e-7f, 0.5f, -0.5f, 3.1415927f, 100.0f};
    for (float sx : skews) {
        for (float sy : skews) {
            EMBaseData n;
            n.skewX = sx;
            n.skewY = sy;
            n.scaleX = 1.5f;
            n.scaleY = -0.75f;
            n.x = 3.0f;
            n.y = -4.0f;
            EMAffine2D m{};
            EMTransformMath::nodeToMatrix(n, m);
            const double x = sx;
            const double y = sy;
            const bool pure = sx == -sy;
            const float a = float(n.scaleX * std::cos(pure ? x : y));
            const float b = float(pure ? -n.scaleX * std::sin(x) : n.scaleX * std::sin(y));
            const float c = float(n.scaleY * std::sin(x));
            const float d = float(n.scaleY * std::cos(x));
            const float got[4] = {m.a, m.b, m.c, m.d};
            const float want[4] = {a, b, c, d};
            for (int i = 0; i < 4; ++i) {
                uint32_t g;
                uint32_t w;
                std::memcpy(&g, &got[i], 4);
                std::memcpy(&w, &want[i], 4);
                EXPECT_EQ(w, g) << sx << " " << sy << " coefficient " << i;
            }
            EXPECT_EQ(3.0f, m.tx);
            EXPECT_EQ(-4.0f, m.ty);
        }
    }
}

// The update walks copies of the top bone and tween lists kept beside the armature's and the player's
// hot fields (their first four, the list itself past that): around that bound, and after the lists
// change, every bone that takes part moves and no other.
TEST_F(BoneTest, UpdateMovesEveryTopBoneAndTweenAsTheListsChange)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    for (int bones : { 1, 4, 5, 7 }) {
        const std::string name = "crowd" + std::to_string(bones);
        Def d = define(name);
        EMMovementData* walk = movement(d, "walk", 11);
        EMMovementData* still = movement(d, "still", 11);
        std::vector<EMBone*> b;
        for (int i = 0; i < bones; ++i) {
            const std::string boneName = "b" + std::to_string(i);
            bone(d, boneName, "", 0, { "a.png" });
            EMMovementBoneData* t = track(walk, boneName);
            key(t, 0, 0);
            key(t, 10, 100.0f * (i + 1));
            key(track(still, boneName), 0, -1);
        }
        registerDef(d);
        EMArmature* a = EMArmature::create(name.c_str());
        ASSERT_NE(a, nullptr);
        for (int i = 0; i < bones; ++i)
            b.push_back(a->getBone(("b" + std::to_string(i)).c_str()));
        a->getAnimation()->play("walk");
        a->update(5 * kFrame);
        const float x0 = b[0]->getWorldInfo()->x;
        EXPECT_GT(x0, 0.0f) << bones;
        for (int i = 1; i < bones; ++i)
            EXPECT_NEAR(b[i]->getWorldInfo()->x, x0 * (i + 1), 1e-3f) << bones << " bones, b" << i;

        // Under the first bone it moves with it; back on top (last in the list) it moves alone.
        EMBone* last = b.back();
        if (bones > 1) {
            a->changeBoneParent(last, "b0");
            a->update(kFrame);
            EXPECT_NEAR(last->getWorldInfo()->x, last->getTweenData()->x + b[0]->getWorldInfo()->x, 1e-3f) << bones;
            a->changeBoneParent(last, "");
            a->update(kFrame);
            EXPECT_NEAR(last->getWorldInfo()->x, last->getTweenData()->x, 1e-3f) << bones;
            EXPECT_GT(last->getTweenData()->x, 0.0f) << bones;
        }
        // The first bone leaves; a new movement's tweens are the others'.
        EMBone* first = b[0];
        first->retain();
        a->removeBone(first, false);
        const float kept = first->getTweenData()->x;
        a->getAnimation()->play("still");
        a->update(kFrame);
        EXPECT_EQ(a->getAnimation()->getTweenList()->count(), static_cast<uint32_t>(bones - 1)) << bones;
        for (int i = 1; i < bones; ++i)
            EXPECT_FLOAT_EQ(b[i]->getWorldInfo()->x, -1.0f) << bones << " bones, b" << i;
        EXPECT_FLOAT_EQ(first->getTweenData()->x, kept) << bones;
        first->release();
        // Stopped: no tween writes, the bones are still composed.
        a->getAnimation()->stop();
        for (int i = 1; i < bones; ++i) {
            b[i]->getTweenData()->x = 7.0f;
            b[i]->setTransformDirty(true);
        }
        a->update(kFrame);
        for (int i = 1; i < bones; ++i)
            EXPECT_FLOAT_EQ(b[i]->getWorldInfo()->x, 7.0f) << bones << " bones, b" << i;
    }
}

// A display's collider detector is kept by the manager that shows it, set before or after it is
// shown, and let go with the display.
TEST_F(BoneTest, ShownDisplayTellsItsManagerOfANewColliderDetector)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "b", "", 0, { "a.png", "a.png" });
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    ASSERT_NE(a, nullptr);
    EMBone* b = a->getBone("b");
    EMDisplayManager* m = b->getDisplayManager();
    EMDecorativeDisplay* first = m->getDecorativeDisplayByIndex(0);
    EMDecorativeDisplay* second = m->getDecorativeDisplayByIndex(1);
    // The bone's own copy, which its every frame reads, follows each change.
    auto kept = [&](const char* step) {
        EXPECT_EQ(b->getShownColliderDetector(), m->getCurrentColliderDetector()) << step;
        EXPECT_EQ(b->getDisplayManagerCurrentNode(), m->getDisplayRenderNode()) << step;
        EXPECT_EQ(b->getDisplayRenderNodeType(), m->getDisplayRenderNodeType()) << step;
    };
    EMColliderDetector* early = EMColliderDetector::create(b);
    second->setColliderDetector(early);
    b->changeDisplayWithIndex(0, false);
    EXPECT_EQ(m->getCurrentColliderDetector(), nullptr);
    kept("shown, no detector");
    EMColliderDetector* late = EMColliderDetector::create(b);
    first->setColliderDetector(late);
    EXPECT_EQ(m->getCurrentColliderDetector(), late);
    kept("detector set while shown");
    b->changeDisplayWithIndex(1, false);
    EXPECT_EQ(m->getCurrentColliderDetector(), early);
    kept("other display shown");
    // The display no longer shown tells nobody.
    first->setColliderDetector(nullptr);
    EXPECT_EQ(m->getCurrentColliderDetector(), early);
    second->setColliderDetector(nullptr);
    EXPECT_EQ(m->getCurrentColliderDetector(), nullptr);
    kept("detector taken off");
    b->changeDisplayWithIndex(-1, false);
    second->setColliderDetector(early);
    EXPECT_EQ(m->getCurrentColliderDetector(), nullptr);
    kept("hidden");
}

// A bone given another display manager keeps what that one shows; the manager it had tells it nothing more.
TEST_F(BoneTest, BoneKeepsWhatItsCurrentDisplayManagerShows)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    addFrame("b.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "b", "", 0, { "a.png", "b.png" });
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    ASSERT_NE(a, nullptr);
    EMBone* b = a->getBone("b");
    EMDisplayManager* own = b->getDisplayManager();
    b->changeDisplayWithIndex(0, false);
    ASSERT_NE(own->getDisplayRenderNode(), nullptr);

    EMDisplayManager* other = new EMDisplayManager();
    other->init(b);
    b->setDisplayManager(other);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), nullptr);
    EXPECT_EQ(b->getDisplayRenderNodeType(), int(DISPLAY_NONE));
    other->changeDisplayByIndex(1, false);
    ASSERT_NE(other->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), other->getDisplayRenderNode());
    EXPECT_EQ(b->getDisplayRenderNodeType(), int(DISPLAY_SPRITE));
    own->changeDisplayByIndex(1, false);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), other->getDisplayRenderNode());

    b->setDisplayManager(own);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), own->getDisplayRenderNode());
    other->changeDisplayByIndex(0, false);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), own->getDisplayRenderNode());
    other->release();
}
