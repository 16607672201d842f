// Engine configuration: the stored build keys, typed lookups with defaults, and the capabilities read
// from the live headless context.
#include "EMAutoreleasePool.h"
#include "EMConfiguration.h"
#include "EMGL.h"
#include "EMInteger.h"
#include "EMString.h"
#include "EMTestGL.h"

#include <gtest/gtest.h>

#include <cstring>

using ember::test::EMTestGL;
using namespace ember;

namespace {

struct ConfigurationTest : ::testing::Test
{
    void TearDown() override
    {
        EMConfiguration::purgeConfiguration();
        EMAutoreleasePoolStack::purgePoolManager();
    }
};

} // namespace

TEST_F(ConfigurationTest, TypedLookupsAnswerStoredValuesOrTheDefault)
{
    EMConfiguration* c = EMConfiguration::sharedConfiguration();
    EXPECT_EQ(EMConfiguration::sharedConfiguration(), c);
    EXPECT_STREQ(c->getCString("ember.version", ""), "2.2.2");
    EXPECT_TRUE(c->getBool("ember.compiled_with_gl_state_cache", false));
    EXPECT_FALSE(c->getBool("ember.compiled_with_profiler", true));
    // A key holding another type gives the default.
    EXPECT_STREQ(c->getCString("ember.compiled_with_profiler", "x"), "x");
    EXPECT_DOUBLE_EQ(c->getNumber("ember.version", 7.0), 2.2);
    // The director's keys are never stored: their defaults are in force.
    EXPECT_DOUBLE_EQ(c->getNumber("ember.fps", 60), 60.0);
    EXPECT_FALSE(c->getBool("ember.display_fps", false));
    EXPECT_STREQ(c->getCString("ember.gl.projection", "3d"), "3d");
    EXPECT_EQ(c->getCString(nullptr, nullptr), nullptr);
    // Before the GL capabilities are gathered.
    EXPECT_EQ(c->getMaxTextureSize(), 0);
    EXPECT_FALSE(c->supportsNPOT());
    EXPECT_FALSE(c->checkForGLExtension("GL_OES_vertex_array_object"));
}

TEST_F(ConfigurationTest, PurgeBuildsAFreshInstance)
{
    EMConfiguration* first = EMConfiguration::sharedConfiguration();
    (void)first;
    EMConfiguration::purgeConfiguration();
    EMConfiguration* second = EMConfiguration::sharedConfiguration();
    EXPECT_STREQ(second->getCString("ember.version", ""), "2.2.2");
    EXPECT_EQ(second->getMaxTextureSize(), 0);
}

TEST_F(ConfigurationTest, GathersTheLiveContextsCapabilitiesWithoutLeavingAGLError)
{
    EMTestGL gl(4, 4);
    ASSERT_TRUE(gl.isReady());
    EMConfiguration* c = EMConfiguration::sharedConfiguration();
    c->gatherGPUInfo();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_EQ(c->getMaxTextureSize(), maxSize);
    EXPECT_GT(maxSize, 0);
    EXPECT_DOUBLE_EQ(c->getNumber("gl.max_texture_size", -1), double(maxSize));
    EXPECT_GT(c->getNumber("gl.max_texture_units", -1), 0.0);
    EXPECT_GE(c->getNumber("gl.max_samples_allowed", -1), 0.0);
    EXPECT_TRUE(c->supportsNPOT());
    EXPECT_TRUE(c->getBool("gl.supports_NPOT", false));
    EXPECT_STREQ(c->getCString("gl.vendor", ""), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_NE(std::strlen(c->getCString("gl.renderer", "")), 0u);
    // Mesa offers vertex array objects and discard; the substring test also accepts a fragment.
    EXPECT_EQ(c->supportsShareableVAO(), c->checkForGLExtension("vertex_array_object"));
    EXPECT_TRUE(c->checkForGLExtension("GL_OES_vertex_array"));
    EXPECT_FALSE(c->checkForGLExtension("GL_NO_SUCH_extension"));
    EXPECT_EQ(c->supportsPVRTC(), c->getBool("gl.supports_PVRTC", true));
    // Gathering again overwrites the same keys.
    c->gatherGPUInfo();
    EXPECT_EQ(c->getMaxTextureSize(), maxSize);
}
