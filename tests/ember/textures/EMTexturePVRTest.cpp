// PVR containers: level walks bounded by the buffer, the 16-level cap, format lookup against the
// driver's capabilities, and the GL upload read back.
#include <gtest/gtest.h>

#include <vector>

#include "EMConfiguration.h"
#include "EMGLStateCache.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "EMTexturePVR.h"
#include "PVRWriter.h"

using namespace ember;
using namespace pvrtest;

namespace {

// Feeds hand-built PVR files to the loader and checks which mipmap levels it records and what
// reaches GL. Parsing and upload are two steps: initWithData walks the levels inside the given
// buffer, and createGLTexture then uploads the recorded ones, so the buffer has to outlive both.
// The fixture gathers the driver's capabilities first, because whether a format is accepted
// depends on them. Broken files must fail in the first step and leave nothing for the second to
// upload.
class EMTexturePVRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        EMConfiguration::sharedConfiguration()->gatherGPUInfo();
    }

    // Joins one run of fill bytes per size, in the order the levels are stored. The sizes are byte
    // counts, so a test can cut a level short at will.
    std::vector<unsigned char> rgbaLevels(const std::vector<unsigned>& sizes, unsigned char fill)
    {
        std::vector<unsigned char> d;
        for (unsigned s : sizes) d.insert(d.end(), s, fill);
        return d;
    }

    test::EMTestGL gl{8, 8};
};

const uint64_t kRGBA8888 = v3Code("rgba", 8, 8, 8, 8);

} // namespace

TEST_F(EMTexturePVRTest, Version3UploadsEveryLevel)
{
    // 4x4, 2x2 (16 bytes) and 1x1 (counted as 2x2 blocks: 16 bytes).
    std::vector<unsigned char> bytes = v3(kRGBA8888, 4, 4, 3, rgbaLevels({64, 16, 16}, 0x40), 8);
    EMTexturePVR* pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(bytes.data(), unsigned(bytes.size())));
    EXPECT_EQ(3u, pvr->getNumberOfMipmaps());
    // The level points into the caller's buffer and is not a copy, so bytes must stay alive and
    // unchanged until the upload is done.
    EXPECT_EQ(bytes.data() + 60, pvr->getMipmap(0).address);
    EXPECT_EQ(64u, pvr->getMipmap(0).len);
    EXPECT_EQ(kEMPixelFormat_RGBA8888, pvr->getFormat());
    ASSERT_TRUE(pvr->createGLTexture());
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, minFilter);

    EMTexture2D* texture = new EMTexture2D();
    // Hands the GL name over: with this set, releasing pvr does not delete the texture that the
    // new owner has adopted. It has to be set before that release.
    pvr->setRetainName(true);
    texture->adoptGLTexture(pvr->getName(), pvr->getFormat(), pvr->getWidth(), pvr->getHeight(), false, true);
    GLuint name = texture->getName();
    pvr->release();
    EXPECT_TRUE(glIsTexture(name));

    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    unsigned char px[4] = {0, 0, 0, 0};
    // The corner furthest from the origin, so the whole 4x4 level must have arrived for 0x40 to
    // show up.
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(0x40, px[0]);
    EXPECT_EQ(0x40, px[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    texture->release();
    // The adopting texture owns the name now, so its release is what deletes it.
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(EMTexturePVRTest, TwentyLevelsKeepSixteen)
{
    std::vector<unsigned> sizes = {64, 16};
    // The sides stop shrinking at 2 for the size count, so each level from the second on takes 2 *
    // 2 * 4 = 16 bytes and the file really holds twenty.
    for (int i = 2; i < 20; ++i) sizes.push_back(16);
    std::vector<unsigned char> bytes = v3(kRGBA8888, 4, 4, 20, rgbaLevels(sizes, 1));
    EMTexturePVR* pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(bytes.data(), unsigned(bytes.size())));
    // Surplus levels are dropped without failing the file.
    EXPECT_EQ(16u, pvr->getNumberOfMipmaps());
    pvr->release();
}

TEST_F(EMTexturePVRTest, Version2WalksToTheDataLength)
{
    // No level count is written for version 2, so the walk ends when the stated length is used up.
    // At two bytes per pixel the levels take 32, 8 and 8 bytes, which is exactly 48.
    std::vector<unsigned char> bytes = v2(0x10, 4, 4, rgbaLevels({32, 8, 8}, 0xFF), 48);
    EMTexturePVR* pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(bytes.data(), unsigned(bytes.size())));
    EXPECT_EQ(3u, pvr->getNumberOfMipmaps());
    EXPECT_EQ(kEMPixelFormat_RGBA4444, pvr->getFormat());
    EXPECT_TRUE(pvr->createGLTexture());
    pvr->release();
}

TEST_F(EMTexturePVRTest, LengthsBeyondTheBufferAreBounded)
{
    // The header claims far more data than there is: the walk stops at the buffer's end, and a
    // level cut short is not recorded.
    std::vector<unsigned char> bytes = v2(0x12, 4, 4, rgbaLevels({64, 10}, 7), 0x7FFFFFFF);
    EMTexturePVR* pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(bytes.data(), unsigned(bytes.size())));
    EXPECT_EQ(1u, pvr->getNumberOfMipmaps());
    EXPECT_TRUE(pvr->createGLTexture());
    pvr->release();

    // The header promises three levels but the last has 3 of its 16 bytes, leaving two.
    std::vector<unsigned char> shortV3 = v3(kRGBA8888, 4, 4, 3, rgbaLevels({64, 16, 3}, 7));
    pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(shortV3.data(), unsigned(shortV3.size())));
    EXPECT_EQ(2u, pvr->getNumberOfMipmaps());
    pvr->release();
}

TEST_F(EMTexturePVRTest, MalformedOrUnsupportedFilesFail)
{
    std::vector<unsigned char> level(64, 1);
    // Each row spoils one property of an otherwise acceptable file. The huge side is chosen for
    // its size: 0x10000000 * 4 pixels * 4 bytes is 2 to the power 32, which a 32-bit product would
    // turn into 0.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"shorter than the header", std::vector<unsigned char>(51, 0)},
        {"v2 first level cut", v2(0x12, 4, 4, rgbaLevels({63}, 1), 64)},
        {"v2 zero data length", v2(0x12, 4, 4, level, 0)},
        {"v2 unknown type", v2(0x42, 4, 4, level, 64)},
        {"v2 PVRTC without driver support", v2(0x19, 4, 4, level, 64)},
        {"v2 BGRA without driver support", v2(0x1A, 4, 4, level, 64)},
        {"v2 zero width", v2(0x12, 0, 4, level, 64)},
        {"v3 zero mipmaps", v3(kRGBA8888, 4, 4, 0, level)},
        {"v3 metadata beyond the buffer", v3(kRGBA8888, 4, 4, 1, level, 0)},
        {"v3 PVRTC 4bpp without driver support", v3(3, 4, 4, 1, level)},
        {"v3 BGRA without driver support", v3(v3Code("bgra", 8, 8, 8, 8), 4, 4, 1, level)},
        {"v3 unknown format", v3(v3Code("rgba", 2, 2, 2, 2), 4, 4, 1, level)},
        {"v3 huge side", v3(kRGBA8888, 0x10000000, 4, 1, level)},
    };
    // The metadata case: claim more metadata than the file holds.
    put32(cases[8].bytes, 48, 0xFFFFFF00u);
    // The rows about missing driver support mean something just on a driver that lacks both
    // formats, so that is asserted first.
    ASSERT_FALSE(EMConfiguration::sharedConfiguration()->supportsPVRTC());
    ASSERT_FALSE(EMConfiguration::sharedConfiguration()->supportsBGRA8888());
    for (const Case& c : cases) {
        EMTexturePVR* pvr = new EMTexturePVR();
        EXPECT_FALSE(pvr->initWithData(c.bytes.data(), unsigned(c.bytes.size()))) << c.what;
        EXPECT_EQ(0u, pvr->getNumberOfMipmaps()) << c.what;
        // Creating the texture after a failed parse must fail too and leave the name at 0.
        EXPECT_FALSE(pvr->createGLTexture()) << c.what;
        EXPECT_EQ(0u, pvr->getName()) << c.what;
        pvr->release();
    }
}

TEST_F(EMTexturePVRTest, UploadLeavesTheStateCacheTruthful)
{
    GLuint other = 0;
    glGenTextures(1, &other);
    // Bound through the state cache so that the cache remembers this name before the upload binds
    // another.
    emGLBindTexture2D(other);
    std::vector<unsigned char> bytes = v3(kRGBA8888, 4, 4, 1, rgbaLevels({64}, 9));
    EMTexturePVR* pvr = new EMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(bytes.data(), unsigned(bytes.size())));
    ASSERT_TRUE(pvr->createGLTexture());
    // If the upload changed the binding behind the cache's back, the cache would take this bind as
    // redundant and skip it, leaving the PVR texture bound.
    emGLBindTexture2D(other);
    GLint bound = 0;
    // Asks GL itself, since the cache's own idea of the binding is what is being tested.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(other), bound);
    pvr->release();
    emGLDeleteTexture(other);
}
