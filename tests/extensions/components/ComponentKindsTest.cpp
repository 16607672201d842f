// The component kinds a scene file describes (attribute, audio, controller, render) and the object
// factory they register with before main: their descriptions, what each makes, its node's entry and
// exit, the controller's input switches, and the factory's first-registration rule.
#include "../gui_reader/ReaderFixture.h"

#include <cstdio>

#include "AudioEngine.h"
#include "EMArmature.h"
#include "EMArmatureAnimation.h"
#include "EMArmatureDataManager.h"
#include "EMArray.h"
#include "EMComAttribute.h"
#include "EMComAudio.h"
#include "EMComController.h"
#include "EMComRender.h"
#include "EMKeypadDispatcher.h"
#include "EMSprite.h"
#include "EMTouchDispatcher.h"
#include "EMTouchHandler.h"
#include "ObjectFactory.h"
#include "SEAudioManager.h"
#include "SELongAudioSource.h"
#include "UITouchGroup.h"

using namespace readertest;

namespace {

// Every case of this process plays into OpenAL's null back end.
struct NullAudio
{
    NullAudio()
    {
        // mkdtemp writes the name it picked over the X's, so the template has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/emcomaudio.XXXXXX";
        const char* made = ::mkdtemp(dir);
        // mkdtemp returns null on failure; the shared /tmp then serves, so that path is usable
        // either way.
        path = made ? made : "/tmp";
        const std::string conf = path + "/alsoft.conf";
        if (FILE* f = std::fopen(conf.c_str(), "w")) {
            std::fputs("drivers=null\n", f);
            std::fclose(f);
        }
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    std::string path;
};
// Being a static object, it is built before main and so before a case can open audio. OpenAL Soft
// looks for its configuration where ALSOFT_CONF points, so the variable has to be set before the
// library reads it. The cases also put their sound files in its path.
NullAudio s_audio;

// A 0.2 s mono 16-bit WAV of silence.
std::string writeWav(const std::string& path)
{
    // 22050 / 5 gives 4410 frames, and at two bytes a frame 8820 bytes of samples.
    const uint32_t rate = 22050, frames = rate / 5, bytes = frames * 2;
    std::string w = "RIFF";
    // The bytes are appended lowest first, the order RIFF wants, whatever the byte order of the
    // host: u32(16) appends 10 00 00 00 in hex.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { w += char(v & 0xFF); w += char(v >> 8); };
    // The RIFF size leaves out its own eight leading bytes. The 36 is made of "WAVE" (4), the
    // format chunk (8 + 16) and the data chunk's header (8), so here it is 36 + 8820 = 8856 in a
    // file of 8864 bytes.
    u32(36 + bytes);
    w += "WAVEfmt ";
    // The fields in order: chunk length 16, format 1 for PCM, one channel, frames a second, bytes
    // a second (44100), bytes a frame, bits a sample. A change of the rate or width has to keep
    // the derived ones in step.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    w += "data";
    u32(bytes);
    w += std::string(bytes, '\0');
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path and opens the file.
    std::ofstream(path, std::ios::binary).write(w.data(), std::streamsize(w.size()));
    return path;
}

// Adds one parsed description and one owner node to the reader fixture. The node is made on first
// use, so a case that needs none leaves owner null.
class ComponentKindsTest : public ReaderFixture
{
protected:
    // The owner is still valid here through the reference node() took, and that reference is given
    // back before the base fixture goes, because the owner is a child of the base's scene.
    void TearDown() override
    {
        ember::AudioEngine::end();
        if (owner) {
            owner->removeAllComponents();
            owner->release();
        }
        ReaderFixture::TearDown();
    }

    // The description parsed from text, kept for the test.
    void* describe(const std::string& text)
    {
        // The one document is parsed into again on each call, so the returned address stays the
        // same and whatever was read from an earlier description is gone. A description must
        // therefore be used before the next one is asked for.
        m_document.Parse(text.c_str());
        return &m_document;
    }

    EMNode* node()
    {
        // The retain pairs with the release in TearDown and keeps the node usable for the whole
        // case, whatever happens to the scene's hold on it.
        if (!owner) {
            owner = EMNode::create();
            owner->retain();
            scene->addChild(owner);
        }
        return owner;
    }

    rapidjson::Document m_document;
    EMNode* owner = nullptr;
};

TEST_F(ComponentKindsTest, TheFourKindsRegisterBeforeMainAndTheFirstRegistrationStays)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    const char* kinds[] = {"EMComAttribute", "EMComAudio", "EMComController", "EMComRender"};
    for (const char* kind : kinds) {
        EXPECT_TRUE(factory->isRegistered(kind)) << kind;
        // The factory hands back a plain object, so the cast proves that the name leads to a
        // component; a new component is named after its kind until a description renames it.
        EMComponent* component = dynamic_cast<EMComponent*>(factory->createObject(kind));
        ASSERT_NE(component, nullptr) << kind;
        EXPECT_STREQ(component->getName(), kind);
    }
    EXPECT_EQ(factory->createObject("EMComNothing"), nullptr);

    const size_t before = factory->count();
    // Building an ObjectTypeInfo is what registers it. This one reuses a taken name with a creator
    // of another kind, so the unchanged count and the audio component made below show that the
    // second creator was dropped.
    ObjectTypeInfo again("EMComAudio", []() -> EMObject* { return EMComRender::create(); });
    EXPECT_EQ(factory->count(), before);
    EXPECT_NE(dynamic_cast<EMComAudio*>(factory->createObject("EMComAudio")), nullptr);
    ObjectTypeInfo fresh("EMComTestOnly", []() -> EMObject* { return EMComController::create(); });
    // The copy must not register again: the count goes up by one for the two objects together.
    ObjectTypeInfo copy(fresh);
    EXPECT_EQ(copy.className, "EMComTestOnly");
    EXPECT_EQ(factory->count(), before + 1);
    EXPECT_NE(dynamic_cast<EMComController*>(factory->createObject("EMComTestOnly")), nullptr);
}

TEST_F(ComponentKindsTest, DescriptionsWithoutTheirKeysFailAndKeepOnlyTheName)
{
    struct Case
    {
        const char* description;
        const char* name; // the component's name afterwards
    };
    // The first case has no classname, so the name stays as it was; the second takes the classname
    // as its name; in the third "name" wins over "classname" even though fileData is null. The
    // last two each lack one of path and resourceType.
    const Case cases[] = {
        {R"({"fileData":{"path":"a.json","resourceType":0}})", nullptr},
        {R"({"classname":"EMBackgroundAudio"})", "EMBackgroundAudio"},
        {R"({"classname":"EMSprite","name":"hero","fileData":null})", "hero"},
        {R"({"classname":"EMSprite","fileData":{"path":"a.png"}})", "EMSprite"},
        {R"({"classname":"EMSprite","fileData":{"resourceType":0}})", "EMSprite"},
    };
    for (const Case& c : cases) {
        // New components for each case, because a description that fails still renames the
        // component.
        EMComponent* kinds[] = {EMComAttribute::create(), EMComAudio::create(), EMComRender::create()};
        for (EMComponent* kind : kinds) {
            // Copied into a string, since getName gives a pointer and serialize may replace the
            // name behind it.
            const std::string before = kind->getName();
            EXPECT_FALSE(kind->serialize(describe(c.description))) << c.description << " " << before;
            EXPECT_EQ(std::string(kind->getName()), c.name ? c.name : before) << c.description;
        }
        EXPECT_EQ(static_cast<EMComRender*>(kinds[2])->getNode(), nullptr);
    }
    EXPECT_FALSE(EMComRender::create()->serialize(nullptr));
}

TEST_F(ComponentKindsTest, BackgroundAudioLoopsMusicAtOnce)
{
    const std::string music = writeWav(s_audio.path + "/music.wav");
    EMComAudio* audio = EMComAudio::create();
    // The raw literals are cut open around the path, which goes into the JSON unescaped and so
    // must hold no quote or backslash. The loop flag is the number 1 and still reads as true.
    ASSERT_TRUE(audio->serialize(describe(R"({"classname":"EMBackgroundAudio","loop":1,"fileData":{"path":")" + music +
                                          R"(","resourceType":0}})")));
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getFile(), music);
    ember::SEAudioManager* manager = ember::AudioEngine::sharedEngine()->audioManager();
    // The component has no node yet and nobody called play, so serialize alone has started the
    // music.
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    ASSERT_NE(manager->backgroundMusic(), nullptr);
    // -1 stands for repeating without end.
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);

    // Leaving its node stops the music.
    ASSERT_TRUE(node()->addComponent(audio));
    node()->removeAllComponents();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    // With the effect classname the same file is accepted, the missing "loop" reads as false and
    // "name" replaces the classname.
    EMComAudio* effect = EMComAudio::create();
    EXPECT_TRUE(effect->serialize(describe(R"({"classname":"EMComAudio","name":"hit","fileData":{"path":")" + music +
                                           R"(","resourceType":0}})")));
    EXPECT_STREQ(effect->getName(), "hit");
    EXPECT_FALSE(effect->isLoop());
    // An unknown classname is refused although the file is good, and so is the effect when its
    // resourceType is 1 instead of 0.
    EXPECT_FALSE(EMComAudio::create()->serialize(describe(
        R"({"classname":"EMSound","fileData":{"path":")" + music + R"(","resourceType":0}})")));
    EXPECT_FALSE(EMComAudio::create()->serialize(describe(
        R"({"classname":"EMComAudio","fileData":{"path":")" + music + R"(","resourceType":1}})")));
}

TEST_F(ComponentKindsTest, AttributesReadTheirJsonFile)
{
    addFile("data/stats.json", R"({"hp":12})");
    // Cut off after the colon, so the file is found but does not parse; that is a different
    // failure from the missing file below.
    addFile("data/broken.json", R"({"hp":)");
    struct Case
    {
        const char* path;
        int type;
        bool read;
    };
    // The first two cases differ just in the type, which shows that a readable file is not enough.
    const Case cases[] = {{"data/stats.json", 0, true}, {"data/stats.json", 1, false},
                          {"data/broken.json", 0, false}, {"data/missing.json", 0, false}};
    for (const Case& c : cases) {
        EMComAttribute* attribute = EMComAttribute::create();
        // The attribute container exists before anything is read, so callers may use it after a
        // failed read as well.
        ASSERT_NE(attribute->getAttributes(), nullptr);
        const std::string text = std::string(R"({"classname":"EMComAttribute","fileData":{"path":")") + c.path +
                                 R"(","resourceType":)" + std::to_string(c.type) + "}}";
        EXPECT_EQ(attribute->serialize(describe(text)), c.read) << c.path << " " << c.type;
        // Looked up after a successful read alone, because RapidJSON asserts on a member that is
        // not there.
        if (c.read) {
            EXPECT_EQ(attribute->getDocument()["hp"].GetInt(), 12);
        }
    }
}

TEST_F(ComponentKindsTest, RenderNodesAreMadeByKindAndJoinTheOwner)
{
    addFile("ui/sheet.plist", sheet({{"hero.png", 0, 0, 4, 4}}));
    addFile("ui/sheet.png", png(8, 8, 0xff0000ffu));
    addFile("ui/tree.png", png(6, 3, 0x00ff00ffu));
    addFile("ui/screen.json", R"({"version":"0.3.0.0","designWidth":64,"designHeight":64,
        "widgetTree":{"classname":"Panel","options":{"name":"root","width":10,"height":10}}})");
    struct Case
    {
        const char* description;
        bool made;
        const char* kind; // "sprite", "group" or ""
    };
    // With resourceType 1 the path is a frame name inside plistFile: "hero.png" is in the sheet,
    // "ui/hero.png" is not. With 0 the path is the file itself. The other failures are missing
    // files, a classname that makes nothing for that type, and type 2.
    const Case cases[] = {
        {R"({"classname":"EMSprite","fileData":{"path":"hero.png","plistFile":"ui/sheet.plist","resourceType":1}})",
         true, "sprite"},
        {R"({"classname":"EMSprite","fileData":{"path":"ui/hero.png","plistFile":"ui/sheet.plist","resourceType":1}})",
         false, ""},
        {R"({"classname":"EMSprite","fileData":{"path":"hero.png","plistFile":"ui/sheet.xml","resourceType":1}})",
         false, ""},
        {R"({"classname":"EMTMXTiledMap","fileData":{"plistFile":"ui/sheet.plist","resourceType":1}})", false, ""},
        {R"({"classname":"EMSprite","fileData":{"path":"ui/tree.png","resourceType":0}})", true, "sprite"},
        {R"({"classname":"EMSprite","fileData":{"path":"ui/none.png","resourceType":0}})", false, ""},
        {R"({"classname":"EMSprite","fileData":{"path":"ui/tree.jpg","resourceType":0}})", false, ""},
        {R"({"classname":"GUIComponent","fileData":{"path":"ui/screen.json","resourceType":0}})", true, "group"},
        {R"({"classname":"GUIComponent","fileData":{"path":"ui/none.json","resourceType":0}})", false, ""},
        {R"({"classname":"EMArmature","fileData":{"path":"ui/none.json","resourceType":0}})", false, ""},
        {R"({"classname":"EMLabel","fileData":{"path":"ui/tree.png","resourceType":0}})", false, ""},
        {R"({"classname":"EMSprite","fileData":{"path":"ui/tree.png","resourceType":2}})", false, ""},
    };
    for (const Case& c : cases) {
        EMComRender* render = EMComRender::create();
        EXPECT_EQ(render->serialize(describe(c.description)), c.made) << c.description;
        EMNode* made = render->getNode();
        EXPECT_EQ(made != nullptr, c.made) << c.description;
        // Counted anew in each round, because nodes made by earlier cases stay with the owner; the
        // check is on the growth and not on a total.
        const uint32_t children = node()->getChildrenCount();
        ASSERT_TRUE(node()->addComponent(render));
        // Only a node that exists joins the owner.
        EXPECT_EQ(node()->getChildrenCount(), children + (c.made ? 1u : 0u)) << c.description;
        if (std::string(c.kind) == "sprite") {
            EXPECT_NE(dynamic_cast<EMSprite*>(made), nullptr) << c.description;
        } else if (std::string(c.kind) == "group") {
            gui::TouchGroup* group = dynamic_cast<gui::TouchGroup*>(made);
            ASSERT_NE(group, nullptr);
            // The tree's own "root" panel is a child of the group's root widget, not that widget
            // itself.
            EXPECT_NE(group->getRootWidget()->getChildByName("root"), nullptr);
        }
        // Leaving forgets the node but leaves it with the owner.
        ASSERT_TRUE(node()->removeComponent(render->getName()));
        EXPECT_EQ(render->getNode(), nullptr);
        EXPECT_EQ(node()->getChildrenCount(), children + (c.made ? 1u : 0u));
    }
    // The frame got into the shared cache when serialize read the sheet, and it stays there after
    // the component has let go of its sprite.
    ASSERT_NE(EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName("hero.png"), nullptr);
}

TEST_F(ComponentKindsTest, AnArmatureIsMadeByTheFirstNameOfItsExportAndPlaysTheSelectedMovement)
{
    // The export names its display "dot.png", so a frame of that name is put in place before the
    // armature is built.
    test::EMTestAddSpriteFrame("dot.png", test::EMTestSolidTexture(4, 4, 255, 255, 255), 0, 0, 4, 4);
    addFile("anim/hero.json", R"({"armature_data":[{"name":"hero","bone_data":[{"name":"b","display_data":[
        {"displayType":0,"name":"dot.png"}]}]}],"animation_data":[{"name":"hero","mov_data":[
        {"name":"run","dr":10,"lp":true,"mov_bone_data":[{"name":"b","frame_data":[{"dI":0,"fi":0}]}]}]}]})");
    // With an empty armature_data there is no first name to build from, so serialize has to fail
    // although the JSON is valid.
    addFile("anim/nameless.json", R"({"armature_data":[]})");
    EMComRender* render = EMComRender::create();
    ASSERT_TRUE(render->serialize(describe(R"({"classname":"EMArmature","selectedactionname":"run",
        "fileData":{"path":"anim/hero.json","resourceType":0}})")));
    EMArmature* armature = dynamic_cast<EMArmature*>(render->getNode());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "hero");
    // No play call is made here: serialize itself started the movement named by
    // "selectedactionname".
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run");

    EXPECT_FALSE(EMComRender::create()->serialize(
        describe(R"({"classname":"EMArmature","fileData":{"path":"anim/nameless.json","resourceType":0}})")));
    // The data manager is shared, so what was loaded here is dropped before another case runs.
    EMArmatureDataManager::purge();
}

TEST_F(ComponentKindsTest, ControllerSwitchesRegisterWithTheDispatchers)
{
    EMComController* controller = EMComController::create();
    EMTouchDispatcher* touches = director->getTouchDispatcher();
    EMKeypadDispatcher* keys = director->getKeypadDispatcher();
    EXPECT_FALSE(controller->isTouchEnabled());
    EXPECT_EQ(touches->findHandler(controller), nullptr);

    controller->setTouchEnabled(true);
    EMTouchHandler* handler = touches->findHandler(controller);
    ASSERT_NE(handler, nullptr);
    // The default mode gives a handler that is not targeted; mode 1 below gives a targeted one.
    EXPECT_EQ(dynamic_cast<EMTargetedTouchHandler*>(handler), nullptr);
    EXPECT_EQ(handler->getPriority(), 0);

    // A new mode or priority while on registers afresh.
    controller->setTouchPriority(-3);
    controller->setTouchMode(1);
    // Looked up again, because registering afresh may replace the handler and leave the earlier
    // pointer stale.
    handler = touches->findHandler(controller);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(dynamic_cast<EMTargetedTouchHandler*>(handler), nullptr);
    EXPECT_EQ(handler->getPriority(), -3);
    controller->setTouchPriority(4);
    EXPECT_EQ(touches->findHandler(controller)->getPriority(), 4);

    controller->setTouchEnabled(false);
    EXPECT_EQ(touches->findHandler(controller), nullptr);
    // While touches are off a new priority must not bring the registration back.
    controller->setTouchPriority(7);
    EXPECT_EQ(touches->findHandler(controller), nullptr);

    // Switching on twice leaves one registration, so a single switch off is enough to bring the
    // count to zero.
    controller->setKeypadEnabled(true);
    controller->setKeypadEnabled(true);
    EXPECT_EQ(keys->countOf(controller), 1u);
    controller->setKeypadEnabled(false);
    EXPECT_EQ(keys->countOf(controller), 0u);
    controller->setAccelerometerEnabled(true);
    EXPECT_TRUE(controller->isAccelerometerEnabled());
    controller->setAccelerometerEnabled(false);
    // The default answer is true, and it is given without a touch or an event to look at.
    EXPECT_TRUE(controller->emTouchBegan(nullptr, nullptr));
}

} // namespace
