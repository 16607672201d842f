// The JSON export reader and the data manager's file records, through the resource catalogue.
#include "ArmatureDataFixture.h"

#include "EMArmatureDataManager.h"
#include "EMDataReaderHelper.h"
#include "EMSpriteFrameCache.h"

#include <climits>
#include <cmath>
#include <string>

using namespace ember;
using namespace ember::extension;

namespace {

// Used for the expected widened skews: 3 - 2 * pi is about -3.283.
constexpr float kPi = 3.14159265358979323846f;

using armtest::bytes;

using ArmatureJsonReaderTest = armtest::ArmatureDataFixture;

// Frames of 3, 2 and 4 with skews that need widening, in a file without a version.
const char* kOldFile = R"({
  "content_scale": 0.5,
  "armature_data": [{"name": "hero", "bone_data": [
      {"name": "arm", "parent": "body", "x": 100, "kX": 0.25,
       "display_data": [{"displayType": 0, "name": "arm.png", "skin_data": [{"x": 10}]},
                        {"displayType": 7, "name": "odd"},
                        {"displayType": 2, "plist": "fx.plist"}]},
      {"name": "body", "color": {"a": 128}}]}],
  "animation_data": [{"name": "hero", "mov_data": [
      {"name": "run", "sc": 2, "mov_bone_data": [
          {"name": "arm", "dl": 0.5, "frame_data": [
              {"dr": 3, "kX": 3.0, "fi": 40, "evt": "fire"}, {"dr": 2, "kX": -3.0}, {"dr": 4, "kX": -3.0}]}]},
      {"name": "hit", "dr": 12, "sc": 2, "lp": 1}]}],
  "texture_data": [{"name": "arm.png", "width": 40, "height": 120,
      "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}]}]}],
  "config_file_path": ["hero0.png", "hero1.plist", null, "hero2.png"]
})";

} // namespace

// The file has no "version", which reads as 0.1 and so selects the oldest rules: frame indexes
// summed from durations, skews widened, colours ignored.
TEST_F(ArmatureJsonReaderTest, OldFileReadsRunningSumsWideningAndScale)
{
    load("Hero/hero.ExportJson", kOldFile);

    EMArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(nullptr, armature);
    EXPECT_FLOAT_EQ(armature->version, 0.1f);
    EMBoneData* arm = armature->getBoneData("arm");
    ASSERT_NE(nullptr, arm);
    // The content scale applies to positions: 100 * 0.5 = 50 for the bone, and 10 * 0.5 = 5 for
    // the skin below.
    EXPECT_EQ(arm->x, 50.0f);
    EXPECT_EQ(arm->parentName, "body");
    EXPECT_FALSE(arm->usesColor);
    ASSERT_EQ(arm->displays->count(), 3u);
    auto* sprite = static_cast<EMSpriteDisplayData*>(arm->displays->objectAtIndex(0));
    EXPECT_EQ(sprite->displayName, "arm.png");
    EXPECT_EQ(sprite->skinData.x, 5.0f);
    EXPECT_EQ(sprite->skinData.skewX, 1.0f);  // skin skews default to 1, a bone's to 0
    EXPECT_EQ(arm->skewX, 0.25f);
    EXPECT_EQ(armature->getBoneData("body")->skewX, 0.0f);
    auto* odd = static_cast<EMDisplayData*>(arm->displays->objectAtIndex(1));
    // An unknown display type keeps its number, but the object made for it is a sprite display, so
    // code that casts by type must expect this pairing.
    EXPECT_EQ(static_cast<int>(odd->displayType), 7);
    EXPECT_NE(nullptr, dynamic_cast<EMSpriteDisplayData*>(odd));
    auto* particle = static_cast<EMDisplayData*>(arm->displays->objectAtIndex(2));
    // A particle's plist is named relative to the export file, so the file's directory is put in
    // front.
    EXPECT_EQ(particle->displayName, "Hero/fx.plist");
    // Below 1.1 a "color" object is not read.
    EXPECT_FALSE(armature->getBoneData("body")->usesColor);

    EMAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(nullptr, animation);
    ASSERT_EQ(animation->movementOrder.size(), 2u);
    EXPECT_EQ(animation->movementOrder[0], "run");
    EMMovementData* run = animation->getMovement("run");
    EXPECT_EQ(run->scale, 1.0f);  // "sc" without "dr"
    EMMovementData* hit = animation->getMovement("hit");
    EXPECT_EQ(hit->scale, 2.0f);
    EXPECT_FALSE(hit->loop);      // only the literal true loops
    EMMovementBoneData* bone = run->getMovementBoneData("arm");
    ASSERT_NE(nullptr, bone);
    EXPECT_EQ(bone->delay, 0.5f);
    // The track's duration is the sum of its frames' "dr": 3 + 2 + 4 = 9.
    EXPECT_EQ(bone->duration, 9.0f);
    // Three frames are in the file; the reader appends a fourth to mark the end of the track.
    ASSERT_EQ(bone->frames->count(), 4u);
    // Each index is the sum of the durations before it: 0, 3, 3 + 2 = 5, and 9 for the appended
    // frame. The "fi" of 40 in the first frame is ignored at this version.
    const int indexes[] = { 0, 3, 5, 9 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bone->getFrameData(i)->frameIndex, indexes[i]) << i;
    EXPECT_EQ(bone->getFrameData(0)->eventName, "fire");
    // The appended frame repeats the duration of the last one read.
    EXPECT_EQ(bone->getFrameData(3)->duration, 4);
    EXPECT_EQ(bone->getFrameData(3)->eventName, "");
    // From 3 to -3 is a jump of 6, more than pi, so the earlier frame is moved by a full turn to
    // about -3.283, close to its neighbour. The later frame keeps its -3, as the next line checks.
    EXPECT_NEAR(bone->getFrameData(0)->skewX, 3.0f - 2 * kPi, 1e-5f);
    EXPECT_EQ(bone->getFrameData(1)->skewX, -3.0f);

    EMTextureData* texture = manager()->getTextureData("arm.png");
    ASSERT_NE(nullptr, texture);
    // Texture sizes are not multiplied by the content scale: 40 stays 40.
    EXPECT_EQ(texture->width, 40.0f);
    EXPECT_EQ(texture->pivotX, 0.0f);  // a missing "pX" reads 0 here
    auto* contour = static_cast<EMContourData*>(texture->contours->objectAtIndex(0));
    ASSERT_EQ(contour->vertices->count(), 3u);
    // Contour vertices are stored in reverse: the file's 1, 2, 3 become 3, 2, 1, so the first
    // stored is the last written. They are not scaled either.
    EXPECT_EQ(static_cast<EMContourVertex2*>(contour->vertices->objectAtIndex(0))->x, 3.0f);
    EXPECT_EQ(static_cast<EMContourVertex2*>(contour->vertices->objectAtIndex(2))->y, 1.0f);

    // The null entry ends the sheet list.
    RelativeData* record = manager()->getRelativeData("Hero/hero.ExportJson");
    // Each entry before the null gets the file's directory and has its extension replaced by
    // .plist, so hero0.png becomes Hero/hero0.plist. "hero2.png" comes after the null and is never
    // reached.
    ASSERT_EQ(record->sheets.size(), 2u);
    EXPECT_EQ(record->sheets[0], "Hero/hero0.plist");
    EXPECT_EQ(record->sheets[1], "Hero/hero1.plist");
    EXPECT_EQ(record->armatures, std::vector<std::string>{ "hero" });
}

// The three versions separate the rules: all of them take indexes from "fi", only 0.5 still widens
// skews, and only 1.2 reads "color".
TEST_F(ArmatureJsonReaderTest, VersionDecidesFrameIndexesColourAndWidening)
{
    struct Case { const char* version; bool colour; float firstSkew; int secondIndex; size_t frames; };
    const Case cases[] = {
        { "0.5", false, 3.0f - 2 * kPi, 7, 2 },
        { "1.0", false, 3.0f, 7, 2 },
        { "1.2", true, 3.0f, 7, 2 },
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name per case keeps the file from counting as already loaded, and its data from
        // replacing that of the case before.
        const std::string name = "v" + std::to_string(n++);
        const std::string json = std::string(R"({"armature_data":[{"name":")") + name + R"(","version":)" +
                                 c.version + R"(,"bone_data":[{"name":"b","color":{"a":128}}]}],
            "animation_data":[{"name":")" + name + R"(","mov_data":[{"name":"m","mov_bone_data":[{"name":"b",
            "frame_data":[{"fi":0,"dr":5,"kX":3.0,"twEP":[0.1,0.2,0.8,0.9]},{"fi":7,"kX":-3.0}]}]}]}]})";
        load(name + ".json", json);
        EMBoneData* bone = manager()->getArmatureData(name)->getBoneData("b");
        EXPECT_EQ(bone->usesColor, c.colour) << c.version;
        // The file's "color" holds only an alpha. Where it is read, the missing red falls back to
        // 255; where it is not, alpha stays at 255 too.
        EXPECT_EQ(bone->a, c.colour ? 128 : 255) << c.version;
        EXPECT_EQ(bone->r, 255) << c.version;
        EMMovementBoneData* frames = manager()->getAnimationData(name)->getMovement("m")->getMovementBoneData("b");
        ASSERT_EQ(frames->frames->count(), c.frames) << c.version;
        EXPECT_NEAR(frames->getFrameData(0)->skewX, c.firstSkew, 1e-5f) << c.version;
        // With indexes from "fi", the "dr" of 5 is not used and the duration stays 1. A running
        // sum would have put the second frame at 5 instead of 7 and appended a third.
        EXPECT_EQ(frames->getFrameData(0)->duration, 1) << c.version;
        EXPECT_EQ(frames->getFrameData(1)->frameIndex, c.secondIndex) << c.version;
        ASSERT_EQ(frames->getFrameData(0)->easingParamCount, 4);
        EXPECT_EQ(frames->getFrameData(0)->easingParams[3], 0.9f);
    }
}

// Values outside 0 to 255 are clamped, not cut to their low byte. Cutting would turn 917737088
// into 128, -3 into 253 and 300 into 44; clamping gives 255, 0 and 255.
TEST_F(ArmatureJsonReaderTest, ColourAndAlphaAreHeldToAByte)
{
    load("tint.json", R"({"armature_data":[{"name":"tint","version":1.2,"bone_data":[{"name":"b",
        "color":{"a":917737088,"r":-3,"g":2147483647,"b":300}}]}],"animation_data":[]})");
    EMBoneData* bone = manager()->getArmatureData("tint")->getBoneData("b");
    ASSERT_NE(nullptr, bone);
    EXPECT_EQ(bone->a, 255);
    EXPECT_EQ(bone->r, 0);
    EXPECT_EQ(bone->g, 255);
    EXPECT_EQ(bone->b, 255);
}

// The manager remembers loaded files by path. A second load replaces the contents in the
// catalogue, but the manager does not look at them until the path has been removed.
TEST_F(ArmatureJsonReaderTest, FilesAreReadOnceUntilRemoved)
{
    load("a.ExportJson", R"({"armature_data":[{"name":"first"}],"config_file_path":["a.png"]})");
    // A changed file is not read again while it counts as loaded.
    load("a.ExportJson", R"({"armature_data":[{"name":"second"}]})");
    EXPECT_NE(nullptr, manager()->getArmatureData("first"));
    EXPECT_EQ(nullptr, manager()->getArmatureData("second"));

    // Removal takes out what the file registered, and the record for the path is empty when asked
    // for afterwards.
    manager()->removeArmatureFileInfo("a.ExportJson");
    EXPECT_EQ(nullptr, manager()->getArmatureData("first"));
    EXPECT_TRUE(manager()->getRelativeData("a.ExportJson")->sheets.empty());
    manager()->addArmatureFileInfo("a.ExportJson");
    EXPECT_NE(nullptr, manager()->getArmatureData("second"));
}

// Armatures are keyed by name alone, with no link to the file they came from, and a later
// definition replaces an earlier one, whether in the same file or another.
TEST_F(ArmatureJsonReaderTest, RegistriesKeyByNameAcrossFiles)
{
    load("one.json", R"({"armature_data":[{"name":"hero","bone_data":[{"name":"a"}]},
                                          {"name":"hero","bone_data":[{"name":"b"}]}]})");
    EXPECT_NE(nullptr, manager()->getArmatureData("hero")->getBoneData("b"));
    // The name appears twice in the file, but the record that removal works from lists it once.
    EXPECT_EQ(manager()->getRelativeData("one.json")->armatures, std::vector<std::string>{ "hero" });  // once
    load("two.json", R"({"armature_data":[{"name":"hero","bone_data":[{"name":"c"}]}]})");
    EXPECT_NE(nullptr, manager()->getArmatureData("hero")->getBoneData("c"));
    // Removal goes by the recorded names, so it also takes out the "hero" that two.json put in
    // place of this file's own.
    manager()->removeArmatureFileInfo("one.json");
    EXPECT_EQ(nullptr, manager()->getArmatureData("hero"));
}

// Three failures are covered: text that breaks off, an extension the manager does not read even
// though the contents are valid, and a path with no file behind it.
TEST_F(ArmatureJsonReaderTest, BadFilesRegisterNothingAndStillCountAsLoaded)
{
    load("broken.json", "{\"armature_data\": [");
    load("plain.txt", R"({"armature_data":[{"name":"txt"}]})");
    manager()->addArmatureFileInfo("missing.json");
    EXPECT_EQ(nullptr, manager()->getArmatureData("txt"));
    // Once fixed, the broken file still counts as loaded until it is removed.
    load("broken.json", R"({"armature_data":[{"name":"fixed"}]})");
    EXPECT_EQ(nullptr, manager()->getArmatureData("fixed"));
    // Removing the path is what allows another attempt, even though the failed load had registered
    // nothing.
    manager()->removeArmatureFileInfo("broken.json");
    manager()->addArmatureFileInfo("broken.json");
    EXPECT_NE(nullptr, manager()->getArmatureData("fixed"));
    // A bare name and a directory-less sheet entry without a dot.
    load("bare.json", R"({"config_file_path":["sheet"]})");
    // With no extension to replace, .plist is simply appended, and with no directory in the path
    // nothing is put in front.
    EXPECT_EQ(manager()->getRelativeData("bare.json")->sheets, std::vector<std::string>{ "sheet.plist" });
}

TEST_F(ArmatureJsonReaderTest, DeeplyNestedFileIsRefusedWithALogLine)
{
    // The brackets are balanced, so depth is the only reason to refuse this text. Following 100000
    // levels by recursion could exhaust the stack; the reader gives up at 256.
    const std::string deep = R"({"armature_data":[{"name":"deep","bone_data":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}]}";
    // The log line goes to standard output, so capturing has to start before the load.
    testing::internal::CaptureStdout();
    load("deep.json", deep);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, manager()->getArmatureData("deep"));
    EXPECT_NE(out.find("armature file deep.json is not valid JSON: The document is nested deeper than 256 levels."),
              std::string::npos)
        << out;
    // The next file reads as usual, with a byte-order mark too.
    load("next.json", "\xEF\xBB\xBF" R"({"armature_data":[{"name":"next"}]})");
    EXPECT_NE(nullptr, manager()->getArmatureData("next"));
}

// With no version in the file, indexes are running sums, and here the sum would pass the int
// range. Signed overflow is undefined in C++, so the sum has to stop at INT_MAX.
TEST_F(ArmatureJsonReaderTest, OldDurationsPastTheIntRangeSaturate)
{
    load("long.json", R"({"armature_data":[{"name":"long","bone_data":[{"name":"b"}]}],
      "animation_data":[{"name":"long","mov_data":[{"name":"m","dr":10,"mov_bone_data":[
        {"name":"b","frame_data":[{"dr":2147483647},{"dr":2147483647},{"dr":5}]}]}]}]})");
    EMMovementBoneData* b = manager()->getAnimationData("long")->getMovement("m")->getMovementBoneData("b");
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(b->frames->count(), 4u);
    // The first frame starts at 0 and the second at 0 + 2147483647, which is already INT_MAX.
    // Adding 2147483647 and then 5 leaves the third and the appended fourth at that limit.
    const int indexes[] = { 0, INT_MAX, INT_MAX, INT_MAX };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b->getFrameData(i)->frameIndex, indexes[i]) << i;
}
