// Armatures drawn for real on the headless surface: one draw call per run of bones on one texture,
// blend-dirty bones drawn alone for one frame, z order on screen, and child armatures that follow
// the bone showing them.
#include "ArmatureFixture.h"

using namespace armtest;

namespace {

// Where a bone's origin lands on the surface (the armature sits in the scene's root space).
EMCoord onScreen(EMArmature* a, EMBone* b)
{
    // The bone's own origin lands at the translation of its transform, and the armature's
    // transform then takes it to the surface. Only one armature's transform is applied, so for a
    // bone of a child armature the outer armature is passed.
    const EMAffine2D& t = b->getNodeToArmatureTransform();
    return EMCoordApplyAffineTransform(EMCoord(t.tx, t.ty), a->nodeToParentTransform());
}

bool near(const std::array<uint8_t, 4>& px, int r, int g, int b)
{
    // Each colour channel may be off by up to 2: 253 passes for 255, 252 does not. Alpha is not
    // compared.
    return std::abs(px[0] - r) <= 2 && std::abs(px[1] - g) <= 2 && std::abs(px[2] - b) <= 2;
}

} // namespace

// Gives the tests two textures with two frame names each, a row of bones showing chosen frames,
// and a count of the draw calls one render makes. textures() has to run before row() names its
// frames.
class DrawTest : public ArmatureFixture
{
protected:
    // Coordinates are cut to whole pixels, so 8.7 reads pixel 8.
    std::array<uint8_t, 4> at(const EMCoord& p) { return gl.pixel(int(p.x), int(p.y)); }

    // Bones b0.. at x 8, 24, 40, 56 (y 32), z 0.., each showing the given frame.
    EMArmature* row(const std::vector<std::string>& frames, int blendBone = -1)
    {
        Def d = define("row");
        EMMovementData* m = movement(d, "idle", 10);
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string name = "b" + std::to_string(i);
            // The z order rises with the index, so bones are drawn in the order of the list and
            // the frames' textures alone decide where runs break.
            bone(d, name, "", int(i), { frames[i] }, 8.0f + 16.0f * float(i), 32.0f);
            EMFrameData* f = key(track(m, name), 0);
            // A pair is taken only when both factors differ from the bone's 1 and 771, as 770 and
            // 1 do. The default blendBone of -1 matches no index.
            if (int(i) == blendBone)
                f->blend = { 770, 1 };
        }
        registerDef(d);
        EMArmature* a = EMArmature::create("row");
        a->getAnimation()->play("idle");
        return a;
    }

    void textures()
    {
        t1 = addFrame("t1a.png", 8, 8, 255, 0, 0);
        // A second name on the first texture, so a batch that broke on frame names instead of
        // textures would show in the count.
        addFrameOf("t1b.png", t1, 0, 0, 8, 8);
        t2 = addFrame("t2a.png", 8, 8, 0, 255, 0);
        addFrameOf("t2b.png", t2, 0, 0, 8, 8);
    }

    unsigned drawCalls(EMArmature* a)
    {
        a->update(kFrame);
        // Reset between update and render, so the count covers this one render only.
        test::EMTestGL::resetCallCounts();
        render(a);
        return test::EMTestGL::callCount("glDrawElements");
    }

    EMTexture2D* t1 = nullptr;
    EMTexture2D* t2 = nullptr;
};

TEST_F(DrawTest, OneCallPerRunOfBonesOnOneTexture)
{
    textures();
    EMArmature* mixed = row({ "t1a.png", "t2a.png", "t1b.png", "t2b.png" });
    // The textures alternate along the z order, so no two neighbours can share a call even though
    // only two textures are in use.
    EXPECT_EQ(drawCalls(mixed), 4u);
    // Each skin's colour where its bone puts it.
    const int colours[4][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 255, 0, 0 }, { 0, 255, 0 } };
    for (int i = 0; i < 4; ++i) {
        const EMCoord p = onScreen(mixed, mixed->getBone(("b" + std::to_string(i)).c_str()));
        EXPECT_NEAR(p.x, 8.0f + 16.0f * i, 0.01f);
        EXPECT_TRUE(near(at(p), colours[i][0], colours[i][1], colours[i][2])) << "bone " << i;
    }
    // The skins are 8 wide around x 8 and 24, covering 4 to 12 and 20 to 28, so 16 lies in the gap
    // and keeps the background.
    EXPECT_TRUE(near(gl.pixel(16, 32), 0, 0, 0));
    // Drops the first definitions before row() registers the same name again.
    EMArmatureDataManager::purge();

    EMArmature* same = row({ "t1a.png", "t1b.png", "t1a.png", "t1b.png" });
    EXPECT_EQ(drawCalls(same), 1u);
    // Drawn again to show that batches kept from the first render do not add calls.
    EXPECT_EQ(drawCalls(same), 1u);
}

TEST_F(DrawTest, BlendDirtyBoneIsDrawnAloneForOneFrame)
{
    textures();
    EMArmature* a = row({ "t1a.png", "t1b.png", "t1a.png" }, 1);
    // Already set before any update, because play() applies the first frame's blend pair at once.
    EXPECT_TRUE(a->getBone("b1")->isBlendDirty());
    // All three bones share a texture, yet the middle one breaks the batch: the bone before it,
    // itself, and the bone after it.
    EXPECT_EQ(drawCalls(a), 3u);
    EXPECT_FALSE(a->getBone("b1")->isBlendDirty());
    // Drawing clears the dirty mark but not the pair, which the bone keeps while it is batched
    // with the others.
    EXPECT_EQ(a->getBone("b1")->getBlendFunc().dst, 1u);
    EXPECT_EQ(drawCalls(a), 1u);
    EXPECT_EQ(drawCalls(a), 1u);
}

TEST_F(DrawTest, HigherZOrderIsOnTop)
{
    textures();
    Def d = define("stack");
    EMMovementData* m = movement(d, "idle", 10);
    // Defined top first: the z order, not the definition order, decides.
    bone(d, "top", "", 3, { "t2a.png" }, 30, 30);
    bone(d, "under", "", 1, { "t1a.png" }, 26, 30);
    key(track(m, "top"), 0);
    key(track(m, "under"), 0);
    registerDef(d);
    EMArmature* a = EMArmature::create("stack");
    a->getAnimation()->play("idle");
    a->update(kFrame);
    render(a);
    const EMCoord top = onScreen(a, a->getBone("top"));
    const EMCoord under = onScreen(a, a->getBone("under"));
    // With 8-wide skins at 26 and 30, both cover x 28, so the colour there tells which one was
    // drawn last.
    EXPECT_TRUE(near(at(EMCoord((top.x + under.x) / 2, top.y)), 0, 255, 0));
    // Three left of the lower bone is x 23, outside the upper skin, which begins at 26.
    EXPECT_TRUE(near(at(EMCoord(under.x - 3, under.y)), 255, 0, 0));

    // Moving the armature moves every bone with it.
    a->setPosition(EMCoord(a->getPositionX() + 10, a->getPositionY()));
    a->update(kFrame);
    render(a);
    // top was worked out before the move, so adding 10 checks the shift without using the new
    // transform.
    EXPECT_TRUE(near(at(EMCoord(top.x + 10, top.y)), 0, 255, 0));
}

TEST_F(DrawTest, ChildArmatureFollowsItsBoneAgainAfterSwitchingBack)
{
    addFrame("inner.png", 6, 6, 255, 0, 0);
    addFrame("plain.png", 6, 6, 0, 0, 255);
    Def in = define("inner");
    bone(in, "ib", "", 0, { "inner.png" });
    key(track(movement(in, "idle", 10), "ib"), 0);
    registerDef(in);

    Def out = define("outer");
    // The leading @ names an armature to show instead of a sprite frame. Display 0 is the inner
    // armature and display 1 a plain skin.
    bone(out, "holder", "", 0, { "@inner", "plain.png" }, 20, 20);
    bone(out, "anchor", "", 0, { "plain.png" }, 50, 50);
    EMMovementData* idle = movement(out, "idle", 10);
    key(track(idle, "holder"), 0, 0, 0, 0);
    key(track(idle, "anchor"), 0);
    EMMovementData* moved = movement(out, "moved", 10);
    key(track(moved, "holder"), 0, 15, 0, 0);
    key(track(moved, "anchor"), 0);
    registerDef(out);

    EMArmature* a = EMArmature::create("outer");
    ASSERT_NE(a, nullptr);
    EMBone* holder = a->getBone("holder");
    ASSERT_EQ(holder->getDisplayRenderNodeType(), int(DISPLAY_ARMATURE));
    EMArmature* inner = holder->getChildArmature();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParentBone(), holder);
    EXPECT_EQ(inner->getBone("ib")->getArmatureParentBone(), holder);
    a->getAnimation()->play("idle");
    a->update(kFrame);
    render(a);
    EXPECT_TRUE(near(at(onScreen(a, inner->getBone("ib"))), 255, 0, 0));

    // Switching away must clear the link on both sides, holder to inner and inner to holder, or
    // the hidden armature would still follow the bone.
    holder->changeDisplayWithIndex(1, false);
    EXPECT_EQ(holder->getChildArmature(), nullptr);
    EXPECT_EQ(inner->getParentBone(), nullptr);
    holder->changeDisplayWithIndex(0, false);
    // The same child comes back rather than a new one, and its bones must be tied to the holder
    // again.
    EXPECT_EQ(holder->getChildArmature(), inner);
    EXPECT_EQ(inner->getParentBone(), holder);
    EXPECT_EQ(inner->getBone("ib")->getArmatureParentBone(), holder);

    a->getAnimation()->play("moved");
    a->update(kFrame);
    test::EMTestGL::resetCallCounts();
    render(a);
    const EMCoord p = onScreen(a, inner->getBone("ib"));
    // The inner bone has no offset of its own, so it must land exactly on the holder after the new
    // movement shifts it by 15.
    EXPECT_NEAR(p.x - onScreen(a, holder).x, 0.0f, 0.01f);
    EXPECT_TRUE(near(at(p), 255, 0, 0));
    // The inner skin batches into the outer armature's atlases: one texture change, two runs.
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 2u);
}

TEST_F(DrawTest, InitAgainAfterDrawingRebuildsAndDrawsFromTheData)
{
    textures();
    EMArmature* a = row({ "t1a.png", "t2a.png" });
    ASSERT_EQ(drawCalls(a), 2u);
    // The atlases of the first build go with it; the next draw must not flush one of them.
    ASSERT_TRUE(a->init("row"));
    // The rebuilt bones have not been given a frame yet, so the movement is played again before
    // drawing.
    a->getAnimation()->play("idle");
    EXPECT_EQ(drawCalls(a), 2u);
    // Bones are looked up again by name, since pointers taken before init would belong to the
    // first build.
    EXPECT_TRUE(near(at(onScreen(a, a->getBone("b0"))), 255, 0, 0));
    EXPECT_TRUE(near(at(onScreen(a, a->getBone("b1"))), 0, 255, 0));
}

TEST_F(DrawTest, DisplayCycleGetsNoDisplayNodeAndOneLogLine)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> shows; // armature, the armature its bone shows
        const char* cycleBoneOf;                                 // armature whose bone closes the cycle
    };
    // In the second case pa's bone can show pb, but pb's bone would show pa again, so the cycle
    // closes at pb.
    const Case cases[] = {
        { "itself", { { "self", "self" } }, "self" },
        { "through another", { { "pa", "pb" }, { "pb", "pa" } }, "pb" },
    };
    addFrame("plain.png", 4, 4, 0, 0, 255);
    for (const Case& c : cases) {
        for (const auto& s : c.shows) {
            Def d = define(s.first);
            bone(d, "holder", "", 0, { "@" + s.second });
            // A second bone beside the holder shows that only the bone closing the cycle goes
            // without a display.
            bone(d, "body", "", 0, { "plain.png" });
            EMMovementData* m = movement(d, "idle", 10);
            key(track(m, "holder"), 0);
            key(track(m, "body"), 0);
            registerDef(d);
        }
        // Output is captured around creation alone, so the count below covers what building the
        // armature logs.
        testing::internal::CaptureStdout();
        EMArmature* a = EMArmature::create(c.shows[0].first.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(a, nullptr) << c.what;
        size_t lines = 0;
        // Counts each occurrence of the word, so one line naming it twice would also fail.
        for (size_t at = out.find("cycle"); at != std::string::npos; at = out.find("cycle", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << c.what << ": " << out;
        EMArmature* closing = a;
        // Follows the holders down to the armature where the cycle closes. For the armature that
        // shows itself this is the top one, and the loop does not run.
        while (closing->getName() != c.cycleBoneOf) {
            closing = closing->getBone("holder")->getChildArmature();
            ASSERT_NE(closing, nullptr) << c.what;
        }
        EXPECT_EQ(closing->getBone("holder")->getDisplayManager()->getDisplayRenderNode(), nullptr) << c.what;
        EXPECT_EQ(closing->getBone("holder")->getChildArmature(), nullptr) << c.what;
        EXPECT_NE(closing->getBone("body")->getDisplayManager()->getDisplayRenderNode(), nullptr) << c.what;
        // Updating and drawing must also get through with a bone that has no display node.
        a->update(kFrame);
        render(a);
    }
}
