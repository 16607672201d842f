// The display widgets: the loading bar's percent and direction read back from the surface, the
// label's text and pressed growth, the atlas label's opacity and empty drawing, the bitmap-font label
// showing a text set before its font, and the image view's nine-slice rules.
#include "GUIFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EMBMFontConfiguration.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTestPackage.h"
#include "EMTestTextures.h"
#include "EMTextureCache.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UILabelAtlas.h"
#include "UILabelBMFont.h"
#include "UILoadingBar.h"

namespace guitest {
namespace {

// Drops alpha and packs the rest as 0xRRGGBB, so the bytes 255, 0, 0, 255 give 0xff0000 and one
// comparison covers all three colours.
uint32_t rgbOf(const std::array<uint8_t, 4>& p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

class DisplayWidgetsTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) {
            return;
        }
        // 200 x 16: points 0..49 red, 50..99 blue, 100..199 green.
        std::vector<uint32_t> bar(200 * 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Source pixels are written with red in the top byte and alpha in the lowest,
                // unlike the alpha-free values that rgbOf returns.
                bar[size_t(y) * 200 + size_t(x)] = x < 50 ? 0xff0000ff : x < 100 ? 0x0000ffff : 0x00ff00ff;
            }
        }
        ASSERT_TRUE(ember::test::EMTestAddPng("dw_bar.png", 200, 16, bar));
        ASSERT_TRUE(ember::test::EMTestAddPng("dw_img.png", 10, 6, std::vector<uint32_t>(60, 0xffffffff)));
        ASSERT_TRUE(ember::test::EMTestAddPng("dw_digits.png", 80, 8, std::vector<uint32_t>(640, 0xffffffff)));
    }
};

// Each bar shows half of its 200 texels, four to a pixel. From the left, x 7..32 is filled: x 10
// is texel 12 (red), x 28 is texel 84 (blue), x 45 is past the half. From the right, x 32..57 is
// filled and the texels count back from 57: x 53 is texel 16 (red), x 36 is texel 84 (blue), x 20
// is empty.
TEST_F(DisplayWidgetsTest, LoadingBarShowsItsPercentFromEitherEnd)
{
    // The bar at (32, 32), scaled by a quarter: it spans x 7..57, one of its points a quarter pixel.
    struct Case {
        const char* name;
        LoadingBarType type;
        std::vector<std::pair<int, uint32_t>> samples; // x, colour at y = 32
    } cases[] = {
        { "from the left", LoadingBarTypeLeft, { { 10, 0xff0000 }, { 28, 0x0000ff }, { 45, 0 } } },
        { "from the right, mirrored", LoadingBarTypeRight, { { 20, 0 }, { 36, 0x0000ff }, { 53, 0xff0000 } } },
    };
    for (const Case& c : cases) {
        // The bar of the case before would otherwise still be drawn at the same place and colour
        // the samples that must be black.
        group->clear();
        LoadingBar* bar = LoadingBar::create();
        bar->setPercent(50);
        EXPECT_EQ(bar->getPercent(), 100) << c.name << ": dropped while the bar has no length";
        bar->setDirection(c.type);
        bar->loadTexture("dw_bar.png");
        EXPECT_FLOAT_EQ(bar->getTotalLength(), 200) << c.name;
        bar->setPosition(EMCoord(32, 32));
        bar->setScale(0.25f);
        group->addWidget(bar);
        // The same call that was dropped before the texture came now takes effect, since the bar
        // has its length of 200.
        bar->setPercent(50);
        // Values outside 0..100 are ignored rather than clamped: 101 leaves 50, not 100, and -1
        // leaves 50, not 0.
        for (int bad : { 101, -1 }) {
            bar->setPercent(bad);
            EXPECT_EQ(bar->getPercent(), 50) << c.name << " " << bad;
        }
        // The right-hand direction mirrors the sprite, which is why the red start of the texture
        // is expected at the right end.
        EXPECT_EQ(static_cast<EMSprite*>(bar->getVirtualRenderer())->isFlipX(), c.type == LoadingBarTypeRight)
            << c.name;
        draw();
        for (const auto& s : c.samples) {
            EXPECT_EQ(rgbOf(gl.pixel(s.first, 32)), s.second) << c.name << " at x " << s.first;
        }
    }
}

// Pressing adds a fixed 0.5 to the scale instead of multiplying it: 2.0 grows to 2.5 and 3.0 to
// 3.5, where a factor of 1.25 would give 3.75. The empty text is ignored, so the label keeps "Hi"
// and has a size that can be touched.
TEST_F(DisplayWidgetsTest, LabelKeepsItsTextAndGrowsWhilePressed)
{
    Label* label = Label::create();
    label->setName("l");
    label->setText("Hi");
    label->setText("");
    EXPECT_STREQ(label->getStringValue(), "Hi");
    EXPECT_GT(label->getSize().width, 0);
    label->setTouchEnabled(true);
    label->setTouchScaleChangeEnabled(true);
    label->setScale(2.0f);
    label->setPosition(EMCoord(32, 32));
    group->addWidget(label);
    send(0, 32, 32);
    // The scale checks below mean nothing if the touch missed the label, so a miss ends the test
    // here.
    ASSERT_TRUE(label->isHit());
    EXPECT_FLOAT_EQ(label->getScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2.5f);
    send(2, 32, 32);
    EXPECT_FLOAT_EQ(label->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2.0f);
    // setScaleX leaves the scale to come back to.
    label->setScaleX(3.0f);
    send(0, 32, 32);
    EXPECT_FLOAT_EQ(label->getScaleX(), 3.5f);
    send(2, 32, 32);
    EXPECT_FLOAT_EQ(label->getScaleX(), 3.0f);
}

// The first label never gets an atlas and must leave its pixel black; the second is drawn at the
// same point, so white there can come only from it.
TEST_F(DisplayWidgetsTest, AtlasLabelTakesItsParentsOpacityAndDrawsOnlyWithAnAtlas)
{
    LabelAtlas* empty = LabelAtlas::create();
    empty->setPosition(EMCoord(32, 32));
    group->addWidget(empty);
    draw();
    EXPECT_EQ(rgbOf(gl.pixel(32, 32)), 0u);

    LabelAtlas* label = LabelAtlas::create();
    label->setProperty("0123", "dw_digits.png", 8, 8, "0");
    // Four characters of 8 points each make 32; the height is that of one character.
    EXPECT_FLOAT_EQ(label->getSize().width, 32);
    EXPECT_FLOAT_EQ(label->getSize().height, 8);
    EMNodeRGBA* renderer = static_cast<EMNodeRGBA*>(label->getVirtualRenderer());
    // Cascading on: taking the parent's value must not pass it back and forth.
    renderer->setCascadeOpacityEnabled(true);
    // A value of its own on the renderer, which the label's opacity has to replace.
    renderer->setOpacity(200);
    label->setOpacity(100);
    EXPECT_EQ(static_cast<EMNodeRGBA*>(label->getVirtualRenderer())->getOpacity(), 100);
    // The displayed value is the label's 100 itself; multiplied with an equal parent value it
    // would be about 39 (100 * 100 / 255).
    EXPECT_EQ(static_cast<EMNodeRGBA*>(label->getVirtualRenderer())->getDisplayedOpacity(), 100);
    // Full opacity again, so that the white texture reads back as exactly 0xffffff over black.
    label->setOpacity(255);
    label->setPosition(EMCoord(32, 32));
    group->addWidget(label);
    draw();
    EXPECT_EQ(rgbOf(gl.pixel(32, 32)), 0xffffffu);
}

// An empty texture name keeps the loaded 10 x 6 image. While nine-slice is on, the image refuses
// both flipping and ignoring its size, and switching it on keeps the size the image had.
TEST_F(DisplayWidgetsTest, ImageViewNineSliceNeverFlipsAndKeepsItsSize)
{
    ImageView* image = ImageView::create();
    image->loadTexture("dw_img.png");
    image->loadTexture("");
    EXPECT_FLOAT_EQ(image->getSize().width, 10);
    image->setFlipX(true);
    EXPECT_TRUE(image->isFlipX());
    image->setScale9Enabled(true);
    EXPECT_FALSE(image->isIgnoreSize());
    EXPECT_FLOAT_EQ(image->getSize().width, 10);
    EXPECT_FLOAT_EQ(image->getSize().height, 6);
    // The same call worked before nine-slice was on; now the getter must go on answering false.
    image->setFlipX(true);
    EXPECT_FALSE(image->isFlipX());
    image->setIgnoreSize(true);
    EXPECT_FALSE(image->isIgnoreSize());
    // Leaving nine-slice makes the image ignore its size again.
    image->setScale9Enabled(false);
    EXPECT_TRUE(image->isIgnoreSize());
}

// A bitmap font served from a package, as the game's fonts are.
class BMFontWidgetTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "emgui-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer and not
        // a constant one.
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_root = tmpl + "/";
        // The install's folder only: the file utilities make the caches' writable root on a first start.
        std::filesystem::create_directories(m_root + "bundle/Resource");
        ::setenv("EM_CACHES_PATH", (m_root + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_root + "bundle").c_str(), 1);
        // Both paths are in the environment by now, so whatever the base set-up starts finds the
        // temporary folders.
        GUIFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // One glyph, "A" (id 65), 10 wide with an advance of 10. The page names its image without
        // a folder, while the image is registered further down beside the font, under "fonts/".
        std::string font = "info face=\"T\" size=10 padding=0,0,0,0 spacing=1,1\r\n"
                           "common lineHeight=10 base=10 scaleW=32 scaleH=10 pages=1\r\n"
                           "page id=0 file=\"gui_atlas.png\"\r\nchars count=1\r\n"
                           "char id=65   x=0   y=0   width=10   height=10   xoffset=0   yoffset=0   "
                           "xadvance=10   page=0  chnl=15\r\n";
        testpkg::Entry entry;
        entry.name = "fonts/gui.fnt";
        entry.data = font;
        entry.compressed = false;
        EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
        const std::string path = files->getBundleRootPath() + files->getPackageDirectory(0) + "gui.pkg";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string bytes = testpkg::buildPackage({ entry });
        // The stream is a temporary, closed at the end of this statement, so the package is
        // complete on disk before the resource is registered.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        EMResourceInfo info;
        info.name = entry.name;
        info.sourcePath = entry.name;
        // Has to match the file name written above, as the entry's name has to match the one
        // inside the package.
        info.package = "gui.pkg";
        ASSERT_TRUE(EMResourceManager::sharedResourceManager()->addResource(entry.name.c_str(), nullptr, info));
        ASSERT_TRUE(ember::test::EMTestAddPng("fonts/gui_atlas.png", 32, 10, std::vector<uint32_t>(320, 0xffffffff)));
    }
    // The cached font goes before the scene and the resource manager after it. The folder is
    // removed last, and the error code keeps a failed removal from throwing.
    void TearDown() override
    {
        EMBMFontConfiguration::purgeCachedData();
        GUIFixture::TearDown();
        EMResourceManager::purgeSharedManager();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Ends with a slash, so the names below it are appended directly.
    std::string m_root;
};

// The label holds a text it cannot show yet: its width is 0 until the font arrives, then 20 for
// two advances of 10. A null text is ignored.
TEST_F(BMFontWidgetTest, TextSetBeforeTheFontShowsOnceTheFontIsSet)
{
    LabelBMFont* label = LabelBMFont::create();
    label->setText("AA");
    label->setText(nullptr);
    EXPECT_STREQ(label->getStringValue(), "AA");
    EXPECT_FLOAT_EQ(label->getSize().width, 0);
    label->setFntFile("fonts/gui.fnt");
    EXPECT_STREQ(label->getRenderer()->getString(), "AA");
    EXPECT_FLOAT_EQ(label->getSize().width, 20);
    label->setPosition(EMCoord(32, 32));
    group->addWidget(label);
    draw();
    // Centred on 32, the text covers x 22..42: 25 lies in the first glyph, 39 in the second and 45
    // past the end.
    EXPECT_EQ(rgbOf(gl.pixel(25, 32)), 0xffffffu);
    EXPECT_EQ(rgbOf(gl.pixel(39, 32)), 0xffffffu);
    EXPECT_EQ(rgbOf(gl.pixel(45, 32)), 0u);
}

} // namespace
} // namespace guitest
