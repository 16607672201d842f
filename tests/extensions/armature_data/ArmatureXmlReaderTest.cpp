// The XML skeleton reader and the bone transform functions it uses, through the resource catalogue.
#include "ArmatureDataFixture.h"

#include "EMArmatureDataManager.h"
#include "EMDataReaderHelper.h"
#include "EMSpriteFrameCache.h"
#include "EMTransformMath.h"

#include <climits>
#include <cmath>
#include <string>

using namespace ember;
using namespace ember::extension;

namespace {

using armtest::bytes;

// Adds one lookup to the fixture, which supplies load() and manager(). The tests feed XML or JSON
// text to load() under a file name, then read the finished definitions back from the manager's
// catalogue by armature, animation or texture name, so the reader is judged by what it registers
// and not called directly.
class ArmatureXmlReaderTest : public armtest::ArmatureDataFixture
{
protected:
    // Walks from animation to movement to bone. An unknown animation or movement yields nullptr
    // instead of a crash, so a caller has to assert the result before using it.
    EMMovementBoneData* movementBone(const char* animation, const char* movement, const char* bone)
    {
        EMAnimationData* data = manager()->getAnimationData(animation);
        if (!data || !data->getMovement(movement))
            return nullptr;
        return data->getMovement(movement)->getMovementBoneData(bone);
    }
};

const char* kEdgeFile = R"(<skeleton version="1.9">
  <armatures><armature name="hero">
    <b name="body" z="2"><d name="body.png"/><d name="cape" isArmature="1"/></b>
    <b name="arm" parent="body"><d name="arm.png" isArmature="0"/></b>
  </armature></armatures>
  <animations><animation name="hero">
    <mov name="run" dr="9" to="4" drTW="6" lp="0" twE="NaN">
      <b name="leg" dl="3">
        <f dr="3" x="5" ember_x="99" y="10" kX="90" kY="90" bd="8" twE="2"/>
        <f dr="2" bd="9" twE="5"><colorTransform aM="50" a="10" bM="100"/></f>
        <f dr="4" bd="3" twE="NaN" evt="hit" sd="step.wav"/>
      </b>
      <b name="tail" dl="0.5"><f/></b>
      <b name="wing" dl="-2"/>
      <b name="wing"/>
      <other name="fin"/>
    </mov>
  </animation></animations>
  <TextureAtlas>
    <SubTexture name="arm.png" pX="10" pY="30" width="40" height="120">
      <con><con_vt x="1" y="1"/><con_vt x="2" y="2"/><con_vt x="3" y="3"/></con>
    </SubTexture>
    <SubTexture name="bare.png"/>
  </TextureAtlas>
</skeleton>)";

} // namespace

// Follows the catalogue from armature to movement, bone frames and textures. The ASSERT lines
// guard pointers and counts that later lines rely on; the EXPECT lines let the test go on after a
// mismatch.
TEST_F(ArmatureXmlReaderTest, EdgeCasesOfFramesMovementsAndTextures)
{
    load("Hero/hero.xml", kEdgeFile);

    EMArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(nullptr, armature);
    EMBoneData* body = armature->getBoneData("body");
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(body->zOrder, 2);
    ASSERT_EQ(body->displays->count(), 2u);
    // A display without isArmature is a sprite, while isArmature="1" makes the second one a nested
    // armature.
    EXPECT_EQ(static_cast<EMDisplayData*>(body->displays->objectAtIndex(0))->displayType, DISPLAY_SPRITE);
    EXPECT_EQ(static_cast<EMDisplayData*>(body->displays->objectAtIndex(1))->displayType, DISPLAY_ARMATURE);
    EXPECT_EQ(static_cast<EMDisplayData*>(body->displays->objectAtIndex(1))->displayName, "cape");
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    EMMovementData* run = manager()->getAnimationData("hero")->getMovement("run");
    ASSERT_NE(nullptr, run);
    // The attributes map as dr to duration, to to transitionFrames and drTW to tweenDuration. The
    // three numbers differ (9, 4, 6), so a mix-up between them would show.
    EXPECT_EQ(run->duration, 9);
    EXPECT_EQ(run->transitionFrames, 4);
    EXPECT_EQ(run->tweenDuration, 6);
    EXPECT_FALSE(run->loop);
    // An easing of "NaN" in the file is stored as 0. The scale on the next line is absent from the
    // file and falls back to 1.
    EXPECT_EQ(run->tweenEasing, 0);
    EXPECT_EQ(run->scale, 1.0f);

    EMMovementBoneData* leg = movementBone("hero", "run", "leg");
    ASSERT_NE(nullptr, leg);
    // The file's dl of 3 is stored as 2, one less. The tail's 0.5 becomes -0.5 in the same way,
    // but the wing's negative -2 is kept as it is.
    EXPECT_EQ(leg->delay, 2.0f);
    EXPECT_EQ(leg->duration, 9.0f);
    // Three frames are written in the file and a fourth is added by the reader to close the bone's
    // timeline.
    ASSERT_EQ(leg->frames->count(), 4u);
    // A frame starts where the durations before it end: 0, then 3, then 3 + 2 = 5. The closing
    // frame sits at 3 + 2 + 4 = 9, which is also the bone's duration.
    const int indexes[] = { 0, 3, 5, 9 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(leg->getFrameData(i)->frameIndex, indexes[i]) << i;

    EMFrameData* first = leg->getFrameData(0);
    EXPECT_EQ(first->x, 5.0f);  // before tool version 2.0 "ember_x" is ignored
    // The y axis is flipped on reading, so 10 in the file becomes -10.
    EXPECT_EQ(first->y, -10.0f);
    // Angles are degrees in the file and radians in the data, 90 giving about 1.5708. Only kY
    // changes its sign, which is why equal inputs end up opposite.
    EXPECT_NEAR(first->skewX, 1.5708f, 1e-4f);
    EXPECT_NEAR(first->skewY, -1.5708f, 1e-4f);
    // The bd attribute picks a source and destination pair: 8 gives 770 and 1 here, 9 gives 1 and
    // 771 on the second frame, and 3 gives 774 and 771 on the third.
    EXPECT_EQ(first->blend.src, 770u);
    EXPECT_EQ(first->blend.dst, 1u);
    // The file's easing 2 is stored as 3, yet the 5 of the next frame stays 5, so the stored
    // number can't be compared with the file's without this shift in mind.
    EXPECT_EQ(first->tweenEasing, 3);
    EXPECT_FALSE(first->usesColor);

    EMFrameData* second = leg->getFrameData(1);
    EXPECT_EQ(second->blend.src, 1u);
    EXPECT_EQ(second->blend.dst, 771u);
    EXPECT_EQ(second->tweenEasing, 5);
    EXPECT_TRUE(second->usesColor);
    // The multiplier is a percentage of 255 and the offset is added to it: 2.55 * 50 = 127.5, plus
    // 10, ends as 137 once the fraction is dropped.
    EXPECT_EQ(second->a, 137);
    // A missing multiplier is 100: 2.55 * 100 lands just below 255 and truncates.
    EXPECT_EQ(second->r, 254);
    EXPECT_EQ(second->g, 254);
    EXPECT_EQ(second->b, 255);  // 2.55 * 100 plus the default offset 100 is held at 255

    EMFrameData* third = leg->getFrameData(2);
    EXPECT_EQ(third->blend.src, 774u);
    EXPECT_EQ(third->blend.dst, 771u);
    EXPECT_EQ(third->tweenEasing, 0);
    EXPECT_EQ(third->eventName, "hit");
    EXPECT_EQ(third->soundName, "step.wav");
    // The closing frame repeats the last written one, so it shares the blend pair 774 and 771,
    // while its event name stays empty. If the name were copied, "hit" would stand in the timeline
    // twice.
    EMFrameData* closing = leg->getFrameData(3);
    EXPECT_EQ(closing->blend.src, 774u);
    EXPECT_TRUE(closing->eventName.empty());  // a copy never carries the texts

    ASSERT_NE(nullptr, movementBone("hero", "run", "tail"));
    EXPECT_EQ(movementBone("hero", "run", "tail")->delay, -0.5f);
    EMMovementBoneData* wing = movementBone("hero", "run", "wing");
    ASSERT_NE(nullptr, wing);
    // The first "wing" is the one that stays: its dl of -2 is still there, although the second
    // element of that name has no dl at all.
    EXPECT_EQ(wing->delay, -2.0f);
    EXPECT_EQ(wing->frames->count(), 0u);  // no frames, no closing copy
    // After a repeated bone the next sibling is read whatever its element name.
    EXPECT_NE(nullptr, movementBone("hero", "run", "fin"));

    EMTextureData* texture = manager()->getTextureData("arm.png");
    ASSERT_NE(nullptr, texture);
    // Pivots are stored as fractions of the size, with y measured from the other edge: 10 / 40 =
    // 0.25 and (120 - 30) / 120 = 0.75.
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.75f);
    // Width and height serve the pivot division but are not stored, so both fields stay 0 even
    // though the file gives 40 and 120.
    EXPECT_EQ(texture->width, 0.0f);
    EXPECT_EQ(texture->height, 0.0f);
    ASSERT_EQ(texture->contours->count(), 1u);
    EMArray* vertices = static_cast<EMContourData*>(texture->contours->objectAtIndex(0))->vertices;
    ASSERT_EQ(vertices->count(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        auto* vertex = static_cast<EMContourVertex2*>(vertices->objectAtIndex(i));
        EXPECT_EQ(vertex->x, static_cast<float>(i + 1));
        // Contour points get the same y flip as frames: (2, 2) in the file is stored as (2, -2).
        EXPECT_EQ(vertex->y, -static_cast<float>(i + 1));
    }
    EMTextureData* bare = manager()->getTextureData("bare.png");
    ASSERT_NE(nullptr, bare);
    // With no size and no pivot in the file there is nothing to divide, and the pivot stays at the
    // centre default of 0.5.
    EXPECT_EQ(bare->pivotX, 0.5f);
    EXPECT_EQ(bare->pivotY, 0.5f);
}

// A child's frames are turned from absolute positions into positions relative to the parent frame
// active at the same time. From version 2.0 on, the ember_ attributes replace x and y, so the
// plain x values 50 and 7 are decoys that must not turn up in the results.
TEST_F(ArmatureXmlReaderTest, FramesFollowTheParentFrameTheyFallInAndCurrentToolNames)
{
    // Parent frames of 4 and 4 at x 100 and 200; the child sits at 0 for ten single frames.
    std::string child;
    for (int i = 0; i < 10; ++i)
        child += R"(<f dr="1" ember_x="0" x="50"/>)";
    // The hand's frames stand before the root's, so converting them can't depend on the root's
    // timeline having been read earlier in the file.
    load("rig.xml", R"(<s version="2.0"><armatures><armature name="rig">
        <b name="root"/><b name="hand" parent="root"/></armature></armatures>
      <animations><animation name="rig"><mov name="wave">
        <b name="hand">)" + child + R"(</b>
        <b name="root"><f dr="4" ember_x="100" x="7"/><f dr="4" ember_x="200" ember_y="-30" kX="0"/></b>
      </mov></animation></animations></s>)");

    EMMovementBoneData* hand = movementBone("rig", "wave", "hand");
    ASSERT_NE(nullptr, hand);
    // Ten written frames plus the closing one.
    ASSERT_EQ(hand->frames->count(), 11u);
    for (int t = 0; t < 10; ++t) {
        EMFrameData* frame = hand->getFrameData(t);
        // Parent frame one covers times 0 to 3 and frame two covers 4 to 7, so x is 0 - 100 and
        // then 0 - 200. Times 8 and 9 lie past the parent's eight frames and still use its last
        // one.
        EXPECT_NEAR(frame->x, t < 4 ? -100.0f : -200.0f, 1e-3f) << t;
        // The parent's ember_y of -30 is flipped to 30, and the child at 0 is then 0 - 30 = -30
        // relative to it.
        EXPECT_NEAR(frame->y, t < 4 ? 0.0f : -30.0f, 1e-3f) << t;
    }
    // The parent's own frames are relative to nothing.
    EXPECT_EQ(movementBone("rig", "wave", "root")->getFrameData(0)->x, 100.0f);
}

// Describes one animation in both formats and compares the results field by field. The names xhero
// and jhero differ so that both definitions can be in the catalogue at once.
TEST_F(ArmatureXmlReaderTest, XmlAndJsonOfOneAnimationGiveTheSameDefinitions)
{
    // There is no version attribute here, and the plain x and y are the ones read.
    load("a/hero.xml", R"(<skeleton><armatures><armature name="xhero">
        <b name="body"><d name="body.png"/></b><b name="arm" parent="body"><d name="arm.png"/></b>
      </armature></armatures>
      <animations><animation name="xhero"><mov name="run" dr="5" to="2" drTW="5">
        <b name="body"><f dr="3" x="4" y="6" z="1" dI="1" twE="2"/><f dr="2" x="8" cX="2"/></b>
      </mov></animation></animations></skeleton>)");
    // Two numbers differ from the XML on purpose. JSON takes y and easing as stored, while the XML
    // reader flips y and shifts the easing, so y="6" and twE="2" there match -6 and 3 here.
    load("b/hero.ExportJson", R"({"armature_data": [{"name": "jhero", "bone_data": [
        {"name": "body", "display_data": [{"displayType": 0, "name": "body.png"}]},
        {"name": "arm", "parent": "body", "display_data": [{"displayType": 0, "name": "arm.png"}]}]}],
      "animation_data": [{"name": "jhero", "mov_data": [{"name": "run", "dr": 5, "to": 2, "drTW": 5,
        "mov_bone_data": [{"name": "body", "frame_data": [
          {"dr": 3, "x": 4, "y": -6, "z": 1, "dI": 1, "twE": 3}, {"dr": 2, "x": 8, "cX": 2}]}]}]}]})");

    EMArmatureData* xml = manager()->getArmatureData("xhero");
    EMArmatureData* json = manager()->getArmatureData("jhero");
    ASSERT_NE(nullptr, xml);
    ASSERT_NE(nullptr, json);
    for (const char* name : { "body", "arm" }) {
        EMBoneData* a = xml->getBoneData(name);
        EMBoneData* b = json->getBoneData(name);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(a->parentName, b->parentName);
        ASSERT_EQ(a->displays->count(), b->displays->count());
        auto* da = static_cast<EMDisplayData*>(a->displays->objectAtIndex(0));
        auto* db = static_cast<EMDisplayData*>(b->displays->objectAtIndex(0));
        EXPECT_EQ(da->displayType, db->displayType);
        EXPECT_EQ(da->displayName, db->displayName);
    }

    EMMovementData* mx = manager()->getAnimationData("xhero")->getMovement("run");
    EMMovementData* mj = manager()->getAnimationData("jhero")->getMovement("run");
    ASSERT_NE(nullptr, mx);
    ASSERT_NE(nullptr, mj);
    EXPECT_EQ(mx->duration, mj->duration);
    EXPECT_EQ(mx->transitionFrames, mj->transitionFrames);
    EXPECT_EQ(mx->tweenDuration, mj->tweenDuration);
    EMMovementBoneData* bx = mx->getMovementBoneData("body");
    EMMovementBoneData* bj = mj->getMovementBoneData("body");
    ASSERT_NE(nullptr, bx);
    ASSERT_NE(nullptr, bj);
    EXPECT_EQ(bx->duration, bj->duration);
    // The loop below indexes both lists by one counter, so equal lengths have to be asserted
    // first. The count includes closing frames, which both readers must therefore add alike.
    ASSERT_EQ(bx->frames->count(), bj->frames->count());
    for (int i = 0; i < static_cast<int>(bx->frames->count()); ++i) {
        EMFrameData* fx = bx->getFrameData(i);
        EMFrameData* fj = bj->getFrameData(i);
        EXPECT_EQ(fx->frameIndex, fj->frameIndex) << i;
        EXPECT_EQ(fx->duration, fj->duration) << i;
        EXPECT_EQ(fx->x, fj->x) << i;
        EXPECT_EQ(fx->y, fj->y) << i;
        EXPECT_EQ(fx->scaleX, fj->scaleX) << i;
        EXPECT_EQ(fx->zOrder, fj->zOrder) << i;
        EXPECT_EQ(fx->displayIndex, fj->displayIndex) << i;
        EXPECT_EQ(fx->tweenEasing, fj->tweenEasing) << i;
    }
}

// The first text breaks off inside an open armature, and "x" must not be left half registered. The
// second is valid but has no sections, which load() has to survive.
TEST_F(ArmatureXmlReaderTest, UnparsableOrEmptyDocumentsRegisterNothing)
{
    load("bad.xml", "<skeleton><armatures><armature name=\"x\">");
    load("empty.xml", "<skeleton version=\"1.0\"/>");
    EXPECT_EQ(nullptr, manager()->getArmatureData("x"));
}

// Turns a node into a matrix and back, then expresses one node in the space of another.
TEST(EMTransformMathTest, MatrixRoundTripAndParentSpace)
{
    // Both skews are well below a quarter turn and both scales are positive. A matrix doesn't tell
    // an angle from the same angle plus a full turn, so larger values need not come back
    // unchanged.
    EMBaseData node;
    node.x = 3.0f;
    node.y = -4.0f;
    node.skewX = 0.5f;
    node.skewY = 0.25f;
    node.scaleX = 2.0f;
    node.scaleY = 1.5f;
    EMAffine2D matrix{};
    EMTransformMath::nodeToMatrix(node, matrix);
    EMBaseData back;
    EMTransformMath::matrixToNode(matrix, back);
    EXPECT_NEAR(back.x, 3.0f, 1e-5f);
    EXPECT_NEAR(back.y, -4.0f, 1e-5f);
    EXPECT_NEAR(back.skewX, 0.5f, 1e-5f);
    EXPECT_NEAR(back.skewY, 0.25f, 1e-5f);
    EXPECT_NEAR(back.scaleX, 2.0f, 1e-5f);
    EXPECT_NEAR(back.scaleY, 1.5f, 1e-5f);

    // A child at (10, 0) under a parent at (10, 0) turned a quarter: the child lies at the parent's origin.
    EMBaseData parent;
    parent.x = 10.0f;
    parent.skewX = 1.5707964f;
    parent.skewY = 1.5707964f;
    EMBaseData child;
    child.x = 10.0f;
    child.skewX = 1.5707964f;
    child.skewY = 1.5707964f;
    // The child is rewritten in place. Its transform equals the parent's, so undoing the parent
    // leaves the identity: position 0, skews 0 and scale 1.
    EMTransformMath::transformFromParent(child, parent);
    EXPECT_NEAR(child.x, 0.0f, 1e-4f);
    EXPECT_NEAR(child.y, 0.0f, 1e-4f);
    EXPECT_NEAR(child.skewX, 0.0f, 1e-4f);
    EXPECT_NEAR(child.skewY, 0.0f, 1e-4f);
    EXPECT_NEAR(child.scaleX, 1.0f, 1e-4f);
}

// Pushes multipliers and offsets past both the byte range and the int range; each channel has to
// end between 0 and 255.
TEST_F(ArmatureXmlReaderTest, ColourAndAlphaAreHeldToAByte)
{
    struct Case { const char* transform; int a, r, g, b; };
    // In the first row 2.55 * 917737088 is about 2.34 billion, more than an int holds, so limiting
    // must come before the conversion. In the second, adding 254 to the offset 2147483647 would
    // overflow an int. In the third, alpha is 102 + 3 = 105, green without attributes is 254, and
    // blue without attributes is its default offset 100.
    const Case cases[] = {
        { R"(aM="917737088" rM="917737088" gM="-917737088" bM="0" b="-5")", 255, 255, 0, 0 },
        { R"(a="917737088" r="-2147483648" g="2147483647" b="917737088")", 255, 0, 255, 255 },
        { R"(aM="40" a="3" rM="0" r="7")", 105, 7, 254, 100 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name for each row keeps a lookup from finding the definition an earlier row
        // registered.
        const std::string name = "tint" + std::to_string(n++);
        load(name + ".xml", R"(<skeleton version="2.0"><armatures><armature name=")" + name +
                                R"("><b name="b"/></armature></armatures><animations><animation name=")" + name +
                                R"("><mov name="m" dr="2"><b name="b"><f dr="2"><colorTransform )" + c.transform +
                                R"(/></f></b></mov></animation></animations></skeleton>)");
        EMMovementBoneData* b = movementBone(name.c_str(), "m", "b");
        ASSERT_NE(nullptr, b) << c.transform;
        const EMFrameData* frame = b->getFrameData(0);
        EXPECT_EQ(frame->a, c.a) << c.transform;
        EXPECT_EQ(frame->r, c.r) << c.transform;
        EXPECT_EQ(frame->g, c.g) << c.transform;
        EXPECT_EQ(frame->b, c.b) << c.transform;
    }
}

// Frame indexes are running sums of durations, and signed overflow is undefined in C++, so the
// sums have to stop at the limits of int.
TEST_F(ArmatureXmlReaderTest, DurationsSummingPastTheIntRangeSaturate)
{
    load("long.xml", R"(<skeleton version="2.0"><armatures><armature name="long"><b name="b"/></armature></armatures>
      <animations><animation name="long"><mov name="m" dr="10">
        <b name="b"><f dr="2147483647"/><f dr="2147483647"/><f dr="5"/></b>
        <b name="c"><f dr="-2147483648"/><f dr="-2147483648"/></b>
      </mov></animation></animations></skeleton>)");
    EMMovementBoneData* b = movementBone("long", "m", "b");
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(b->frames->count(), 4u);
    // The second frame starts at INT_MAX. Adding INT_MAX again, and then 5, leaves the third and
    // the closing frame at the same index.
    const int indexes[] = { 0, INT_MAX, INT_MAX, INT_MAX };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b->getFrameData(i)->frameIndex, indexes[i]) << i;
    // A float can't hold INT_MAX exactly; the cast rounds it to 2147483648, and the stored
    // duration has to be rounded the same way.
    EXPECT_EQ(b->duration, static_cast<float>(INT_MAX));
    EMMovementBoneData* c = movementBone("long", "m", "c");
    ASSERT_NE(nullptr, c);
    // The sum is held at the lower end too: 0 + INT_MIN is INT_MIN, and adding INT_MIN once more
    // leaves the closing frame there.
    EXPECT_EQ(c->getFrameData(1)->frameIndex, INT_MIN);
    EXPECT_EQ(c->getFrameData(2)->frameIndex, INT_MIN);
}

// A parser that recurses per element could run out of stack on such input, so the test expects an
// ordinary refusal.
TEST_F(ArmatureXmlReaderTest, DeeplyNestedDocumentIsRefusedWithALogLine)
{
    std::string deep = "<skeleton><armatures><armature name=\"deep\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<b>";
    // The capture has to start before load() and be collected right after it, since the log line
    // goes to standard output.
    testing::internal::CaptureStdout();
    load("deep.xml", deep);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, manager()->getArmatureData("deep"));
    // The message has to name the file, so that a bad resource can be found from the log.
    EXPECT_NE(out.find("armature file deep.xml is not valid XML"), std::string::npos) << out;
}
