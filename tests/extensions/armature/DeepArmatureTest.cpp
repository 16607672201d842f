// Hostile exports: a chain of bones 100,000 deep is built, played, drawn, cut off and released without
// the call stack growing with it, in both export formats; armatures shown inside one another stop at
// the nesting bound with a log line.
#include "ArmatureFixture.h"

#include "EMArmatureAnimation.h"
#include "EMBone.h"
#include "EMDataReaderHelper.h"

#include <string>

namespace {

using namespace armtest;

const int kDepth = 100000;

// Bone i's parent is bone i-1; the bones are listed leaf first, so building the first one walks the
// whole chain. Each bone's one frame puts it 1 to the right of its parent: the XML frames are in
// armature space (the reader makes them relative), the JSON ones already relative.
std::string deepXml()
{
    std::string bones;
    std::string frames;
    for (int i = kDepth - 1; i >= 0; --i) {
        const std::string name = "b" + std::to_string(i);
        bones += "<b name=\"" + name + "\"" + (i > 0 ? " parent=\"b" + std::to_string(i - 1) + "\"" : "") + "/>";
        frames += "<b name=\"" + name + "\"><f dr=\"2\" x=\"" + std::to_string(i) + "\"/></b>";
    }
    return "<skeleton><armatures><armature name=\"deep\">" + bones +
           "</armature></armatures><animations><animation name=\"deep\"><mov name=\"idle\" dr=\"2\" lp=\"1\">" +
           frames + "</mov></animation></animations></skeleton>";
}

std::string deepJson()
{
    std::string bones;
    std::string frames;
    for (int i = kDepth - 1; i >= 0; --i) {
        const std::string name = "\"b" + std::to_string(i) + "\"";
        const char* comma = i > 0 ? "," : "";
        bones += "{\"name\": " + name + (i > 0 ? ", \"parent\": \"b" + std::to_string(i - 1) + "\"" : "") + "}" + comma;
        frames += "{\"name\": " + name + ", \"frame_data\": [{\"dr\": 2, \"x\": " + (i > 0 ? "1" : "0") + "}]}" +
                  comma;
    }
    return "{\"armature_data\": [{\"name\": \"deep\", \"bone_data\": [" + bones +
           "]}], \"animation_data\": [{\"name\": \"deep\", \"mov_data\": [{\"name\": \"idle\", \"dr\": 2, \"lp\": 1, "
           "\"mov_bone_data\": [" +
           frames + "]}]}]}";
}

class DeepArmatureTest : public ArmatureFixture
{
protected:
    void read(const std::string& file, const std::string& text)
    {
        ArmatureLoadRecord record;
        record.fileName = file;
        record.directory = "deep/";
        manager()->addRelativeData(file);
        if (EMDataReaderHelper::fileKindOf(file) == ARMATURE_FILE_XML)
            EMDataReaderHelper::addDataFromXML(text.data(), text.size(), &record);
        else
            EMDataReaderHelper::addDataFromJsonCache(text.data(), text.size(), &record);
    }
};

TEST_F(DeepArmatureTest, AChainOfBones100000DeepLoadsPlaysAndGoes)
{
    struct Case
    {
        const char* file;
        std::string (*text)();
    };
    const Case cases[] = { { "deep/deep.xml", deepXml }, { "deep/deep.ExportJson", deepJson } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        read(c.file, c.text());
        EMAutoreleasePoolStack::sharedPoolManager()->push();
        EMArmature* armature = EMArmature::create("deep");
        ASSERT_NE(nullptr, armature);
        ASSERT_EQ(static_cast<unsigned>(kDepth), armature->getBoneDictionary()->count());
        armature->getAnimation()->play("idle");
        for (int frame = 0; frame < 3; ++frame) {
            armature->update(1.0f / 60.0f);
            armature->visit();
        }
        EMBone* leaf = armature->getBone(("b" + std::to_string(kDepth - 1)).c_str());
        ASSERT_NE(nullptr, leaf);
        EXPECT_FLOAT_EQ(float(kDepth - 1), leaf->getNodeToArmatureTransform().tx);
        EXPECT_FLOAT_EQ(1.0f, leaf->getNodeToArmatureTransform().a);
        // The whole chain below the root goes off it at once, deepest first.
        EMBone* root = armature->getBone("b0");
        EMBone* first = armature->getBone("b1");
        ASSERT_NE(nullptr, first);
        root->removeChildBone(first, true);
        EXPECT_EQ(nullptr, first->getParentBone());
        EXPECT_EQ(nullptr, leaf->getParentBone());
        EXPECT_EQ(0u, first->getChildBones()->count());
        armature->update(1.0f / 60.0f);
        // Built again over the same data, then released with the pool: the old and the new bones go
        // with their lists of child bones, one list after another.
        ASSERT_TRUE(armature->init("deep"));
        armature->update(1.0f / 60.0f);
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        EMArmatureDataManager::purge();
    }
}

TEST_F(DeepArmatureTest, ArmaturesShownInsideOneAnotherStopAtTheNestingBound)
{
    // Armature n's one bone shows armature n+1, for more armatures than nesting allows.
    const int kArmatures = 12;
    for (int n = 0; n < kArmatures; ++n) {
        Def d = define("nest" + std::to_string(n));
        bone(d, "holder", "", 0, { "@nest" + std::to_string(n + 1) });
        key(track(movement(d, "stand", 1), "holder"), 0);
        registerDef(d);
    }
    testing::internal::CaptureStdout();
    EMArmature* top = EMArmature::create("nest0");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, top);
    EXPECT_NE(std::string::npos, out.find("armature nest8 shown by bone holder nests armatures past 8 deep"))
        << out;
    // Eight armatures down, the last one shows nothing.
    int depth = 0;
    for (EMArmature* a = top; a; ++depth) {
        EMBone* holder = a->getBone("holder");
        ASSERT_NE(nullptr, holder);
        a = holder->getChildArmature();
    }
    EXPECT_EQ(8, depth);
    top->update(1.0f / 60.0f);
    top->visit();
}

} // namespace
