// The button through real touches: the look feedback of each touch style (read back from the
// surface or from the background node), the events handed to bound controllers for taps and
// drags, the click sound of each press (played on OpenAL's wave-file back end), disabled buttons,
// and the title label's name, size and copy.
#include <AL/al.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "AudioEngine.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "EMResourceManager.h"
#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "SESoundEngine.h"
#include "TouchFixture.h"

using namespace ember;
using namespace ember::brightwork;
using controltest::Log;
using controltest::near;

namespace {

// Before any file or audio singleton of the process exists: the bundle root holds the click sound
// and OpenAL mixes into a file instead of a device.
struct SoundRoot
{
    SoundRoot()
    {
        char pattern[] = "/tmp/bwbutton.XXXXXX";
        // mkdtemp writes the final name into its argument, so the pattern has to be a writable
        // array and not a string literal.
        if (const char* d = mkdtemp(pattern)) {
            dir = d;
        }
        const std::string conf = dir + "/alsoft.conf";
        if (FILE* f = std::fopen(conf.c_str(), "w")) {
            std::fprintf(f, "drivers=wave\n[wave]\nfile=%s/out.wav\n", dir.c_str());
            std::fclose(f);
        }
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("EM_BUNDLE_PATH", dir.c_str(), 1);
    }
    ~SoundRoot()
    {
        // If no directory could be made, dir is still "/tmp". The prefix test makes sure that only
        // a directory made by the constructor is ever removed.
        if (dir.rfind("/tmp/bwbutton.", 0) == 0) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }
    // Two seconds of a 440 Hz tone, 16-bit mono at 22050 Hz, as Resource/<name>.
    bool writeTone(const char* name) const
    {
        const std::string folder = dir + "/Resource";
        std::system(("mkdir -p '" + folder + "'").c_str());
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!f) {
            return false;
        }
        // Works out to 44100 frames and 88200 bytes of samples.
        const uint32_t rate = 22050, frames = rate * 2, bytes = frames * 2;
        auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
        auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
        std::fwrite("RIFF", 1, 4, f);
        // The RIFF size counts everything after itself: 4 bytes for "WAVE", 24 for the format
        // chunk and 8 for the header of the data chunk make 36, plus the samples.
        u32(36 + bytes);
        std::fwrite("WAVEfmt ", 1, 8, f);
        // The format chunk holds 16 bytes: PCM (1), one channel, the sample rate, the bytes per
        // second (44100), the bytes per frame (2) and the bits per sample.
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        std::fwrite("data", 1, 4, f);
        u32(bytes);
        for (uint32_t i = 0; i < frames; ++i) {
            // A peak of 8000 stays well within 16 bits. Going through int16_t first gives negative
            // samples their two's complement pattern before they are written as unsigned.
            u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
        }
        std::fclose(f);
        return true;
    }
    std::string dir = "/tmp";
};
// Being a global, it is constructed before main runs any test, and its destructor clears the
// directory away when the process exits.
const SoundRoot g_soundRoot;

// Effects play on consecutive sources, each for the length of its sound.
int PlayingSources()
{
    // Without a sound engine the loop condition fails at once and the count is 0.
    SESoundEngine* se = AudioEngine::sharedEngine()->soundEngine();
    int playing = 0;
    for (int32_t i = 0; se && i < se->sourceTotal(); ++i) {
        ALint state = 0;
        alGetSourcei(se->sourceName(i), AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING ? 1 : 0;
    }
    return playing;
}

// Puts a button into the touch fixture's container and records its events as "name:event", for
// example "B:1".
struct ButtonTest : controltest::TouchFixture
{
    void SetUp() override
    {
        TouchFixture::SetUp();
        // The pixels are written as RRGGBBAA, so both images are fully opaque.
        ASSERT_TRUE(ember::test::EMTestAddPng(red.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        ASSERT_TRUE(ember::test::EMTestAddPng(green.c_str(), 4, 4, std::vector<uint32_t>(16, 0x00FF00FFu)));
    }
    BWUIButton* button(int style, int renderType, float w = 32, float h = 32)
    {
        BWUIButton* b = BWUIButton::create();
        b->SetName("B");
        b->SetSize(w, h);
        // Image 0 is the normal look, 1 the pressed and 2 the disabled one. Only the pressed one
        // is green, so a single pixel tells whether the button swapped its image. The nine-slice
        // variant has just the red image.
        if (renderType == kBWRenderNineSprite) {
            b->SetNineSprite(red.c_str(), EMBounds(1, 1, 2, 2));
        } else {
            b->SetSingleSpriteImage(red.c_str(), 0);
            b->SetSingleSpriteImage(green.c_str(), 1);
            b->SetSingleSpriteImage(red.c_str(), 2);
        }
        b->SetRenderType(renderType);
        b->SetTouchStyle(style);
        contain->AddWidget(b);
        rec.Bind(b, { 1, 2, 3, 4, 5, 6, 7 });
        return b;
    }
    std::string red = "ui/btn_red.png";
    std::string green = "ui/btn_green.png";
    controltest::Recorder rec;
};

TEST_F(ButtonTest, ScaleFeedbackMovesOnlyTheBackgroundFromTheFittedScale)
{
    struct Case
    {
        int style;
        int renderType;
        float factor;
    };
    const Case cases[] = {
        { kBWTouchSmall, kBWRenderSingleSprite, 0.95f },
        { kBWTouchLarge, kBWRenderSingleSprite, 1.1f },
        { kBWTouchSmall, kBWRenderNineSprite, 0.95f },
        { kBWTouchLarge, kBWRenderNineSprite, 1.1f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.renderType));
        // The button is twice as wide as high, so that mixed-up x and y scales would show.
        BWUIButton* b = button(c.style, c.renderType, 64, 32);
        BWUIRichLabel* title = b->GetTitleLabel();
        ASSERT_NE(title, nullptr);
        EMNode* bg = b->GetRenderNode();
        ASSERT_NE(bg, nullptr);
        // A stretched 4 x 4 image fits the button at (16, 8); a nine-slice node is sized, not scaled.
        const float bx = c.renderType == kBWRenderSingleSprite ? 16.0f : 1.0f;
        const float by = c.renderType == kBWRenderSingleSprite ? 8.0f : 1.0f;
        send(0, 32, 16);
        EXPECT_EQ(b->GetTouchState(), kBWTouchPressed);
        // The factor multiplies the fitted scale instead of replacing it: for the small style on
        // the single image, 16 becomes 15.2 and 8 becomes 7.6.
        EXPECT_FLOAT_EQ(bg->getScaleX(), bx * c.factor);
        EXPECT_FLOAT_EQ(bg->getScaleY(), by * c.factor);
        // Title and button stay at 1, so the feedback does not change the button's own scale.
        EXPECT_FLOAT_EQ(title->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
        send(2, 32, 16);
        EXPECT_EQ(b->GetTouchState(), kBWTouchReleased);
        EXPECT_FLOAT_EQ(bg->getScaleX(), bx);
        EXPECT_FLOAT_EQ(bg->getScaleY(), by);
        // The next case puts its button in the same place, so this one must not be left there to
        // take the touch.
        b->removeFromParentAndCleanup(true);
    }
}

TEST_F(ButtonTest, DarkStyleTintsImageAndTitle)
{
    BWUIButton* b = button(kBWTouchDark, kBWRenderSingleSprite);
    BWUIRichLabel* title = b->GetTitleLabel();
    send(0, 16, 16);
    drawFrame();
    // The tint halves each channel: red 255 becomes about 128, and the zeros stay zero. A frame
    // has to be drawn first, because the pixel is read back from the surface.
    EXPECT_TRUE(near(gl.pixel(16, 16), 128, 0, 0));
    EXPECT_EQ(title->getColor().r, 128);
    EXPECT_EQ(title->getColor().g, 128);
    send(2, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
    EXPECT_EQ(title->getColor().r, 255);
}

TEST_F(ButtonTest, ImageStyleShowsThePressedImage)
{
    button(kBWTouchImage, kBWRenderSingleSprite);
    send(0, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 0, 255, 0));
    send(2, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
}

TEST_F(ButtonTest, OtherStylesKeepTheNormalImage)
{
    button(kBWTouchSmall, kBWRenderSingleSprite);
    send(0, 16, 16);
    drawFrame();
    // The green pressed image is set here too, but the small style only scales. At 0.95 the
    // 32-point image still covers the pixel at (16, 16).
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
    // Lifts the finger so that the test does not end in the middle of a touch.
    send(2, 16, 16);
}

TEST_F(ButtonTest, TapAndDragEvents)
{
    BWUIButton* b = button(kBWTouchImage, kBWRenderSingleSprite);
    tap(16, 16);
    // The press gives 1 and 3; lifting over the button gives 2, 5 and 7.
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:5", "B:7" }));
    rec.log.clear();
    // Off and back on: Release, then Press again (and the sound again); lifted outside: no Click.
    send(0, 16, 16);
    send(1, 200, 200);
    EXPECT_EQ(b->GetLook(), 0);
    send(1, 20, 20);
    EXPECT_EQ(b->GetLook(), 1);
    send(1, 20, 22);
    send(2, 200, 200);
    // Going down gives 1 and 3, sliding off 2, coming back 1 and 4, and the small move 4. Lifting
    // outside gives 2 and 6, without the 5 and 7 of a tap.
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:1", "B:4", "B:4", "B:2", "B:6" }));
    EXPECT_EQ(b->GetLook(), 0);
}

TEST_F(ButtonTest, ClickSoundPlaysOnEveryPressIncludingTheReturnOverTheButton)
{
    ASSERT_TRUE(g_soundRoot.writeTone("click.wav"));
    EMResourceInfo info;
    info.name = "click";
    info.sourcePath = "sound/click.wav";
    info.package = "click.wav";
    ASSERT_TRUE(EMResourceManager::sharedResourceManager()->addResource("click", nullptr, info));
    BWUISystem::GetInstance()->SetClickSoundFile("click");
    // An empty path means that the sound cannot be found under this process's root. The test is
    // then skipped instead of failing on a count of 0.
    if (BWUISystem::GetSoundFilePath("click").empty()) {
        GTEST_SKIP() << "the file layer was set up before this process's bundle root";
    }
    button(kBWTouchSmall, kBWRenderSingleSprite);
    send(0, 16, 16);
    EXPECT_EQ(PlayingSources(), 1);
    send(1, 18, 18);  // still over it: no second press
    EXPECT_EQ(PlayingSources(), 1);
    send(1, 200, 200);
    send(1, 16, 16);
    // The tone lasts two seconds, so the first one is still sounding when the return over the
    // button starts a second on another source. This count relies on the touches following each
    // other quickly.
    EXPECT_EQ(PlayingSources(), 2);
    send(2, 200, 200);
    // The release adds no sound of its own.
    EXPECT_EQ(PlayingSources(), 2);
    AudioEngine::end();
}

TEST_F(ButtonTest, DisabledButtonRaisesNothingUnlessTriggerDisableEvent)
{
    BWUIButton* b = button(kBWTouchImage, kBWRenderSingleSprite);
    b->SetEnabled(false, false, true);
    // Look 2 is the disabled one, and the tap below neither raises an event nor leaves the button
    // pressed.
    EXPECT_EQ(b->GetLook(), 2);
    tap(16, 16);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(b->GetTouchState(), kBWTouchReleased);
    // With this flag a button that is still disabled runs through the full tap, pressed look and
    // events included.
    b->SetTriggerDisableEvent(true);
    send(0, 16, 16);
    EXPECT_EQ(b->GetLook(), 1);
    send(2, 16, 16);
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:5", "B:7" }));
    EXPECT_EQ(b->GetLook(), 0);  // the normal look after the touch, not the disabled one
}

TEST_F(ButtonTest, TitleFollowsNameAndSize)
{
    BWUIButton* b = BWUIButton::create();
    b->SetSize(120, 40);
    // Setting a text does not create the label, so this call leaves the button without a title.
    b->SetTitleText("no title yet");
    EXPECT_EQ(b->PeekTitleLabel(), nullptr);
    b->SetName("BtnOK");
    // The first call creates the label and later calls return the same one; PeekTitleLabel only
    // looks.
    BWUIRichLabel* title = b->GetTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(b->GetTitleLabel(), title);
    // The label's name is the button's name plus "_Label", and it follows later renames, except
    // that an empty name is not passed on.
    EXPECT_EQ(title->GetName(), "BtnOK_Label");
    EXPECT_FLOAT_EQ(title->GetMaxSize().width, 120);
    EXPECT_EQ(title->GetHorizontalAlign(), 2);
    // The label lies over the button; by not accepting events it leaves the touches to its parent.
    EXPECT_FALSE(title->IsAcceptEvent());
    EXPECT_EQ(title->GetParentWidget(), b);
    EXPECT_EQ(b->GetWidgetCount(), 1u);
    b->SetName("");
    EXPECT_EQ(title->GetName(), "BtnOK_Label");
    b->SetName("BtnGo");
    EXPECT_EQ(title->GetName(), "BtnGo_Label");
    b->SetSize(200, 50);
    // The label's maximum size is kept equal to the button's, also after a later resize.
    EXPECT_FLOAT_EQ(title->GetMaxSize().width, 200);
    EXPECT_FLOAT_EQ(title->GetMaxSize().height, 50);
    b->SetTitleText("OK");
    EXPECT_EQ(title->GetText(), "OK");
    b->RemoveTitleLabel();
    EXPECT_EQ(b->PeekTitleLabel(), nullptr);
    // The title counts as an ordinary child, so removing it brings the count from 1 back to 0.
    EXPECT_EQ(b->GetWidgetCount(), 0u);
}

TEST_F(ButtonTest, CloneHasItsOwnTitleStyleZeroAndNoOtherChildren)
{
    BWUIButton* b = button(kBWTouchLarge, kBWRenderSingleSprite);
    b->GetTitleLabel();
    b->SetTitleText("Go");
    BWUIWidget* extra = BWUIWidget::create();
    extra->SetName("Extra");
    b->AddWidget(extra);
    BWUIButton* c = dynamic_cast<BWUIButton*>(b->Clone());
    ASSERT_NE(c, nullptr);
    // The touch style is not carried over: the original is large, the copy starts with the small
    // one.
    EXPECT_EQ(c->GetTouchStyle(), kBWTouchSmall);
    ASSERT_NE(c->PeekTitleLabel(), nullptr);
    // The copy has a label of its own with the same text, so changing one title does not reach the
    // other.
    EXPECT_NE(c->PeekTitleLabel(), b->PeekTitleLabel());
    EXPECT_EQ(c->PeekTitleLabel()->GetText(), "Go");
    // The title is the copy's only child; the extra widget added to the original is not cloned.
    EXPECT_EQ(c->GetWidgetCount(), 1u);
    EXPECT_EQ(c->FindWidgetByName("Extra"), nullptr);
    EXPECT_EQ(c->GetName(), "B");
}

} // namespace
