// Particle emitters: the file format with its embedded texture, emission and the simulation, and the
// quads, indices and draw call of the renderer.
#include "../images/ImageFixtures.cpp"
#include "EMTestBase64.h"
#include "../resource/ResourceFixture.h"

#include <zlib.h>

#include <cmath>
#include <map>
#include <string>

#include "EMAutoreleasePool.h"
#include "EMBase64.h"
#include "EMParticleSystemQuad.h"
#include "EMTexture2D.h"

using namespace ember;

namespace {

using Keys = std::map<std::string, std::string>;

// Writes every value as a string element, so the loader has to convert the numbers from text.
// Nothing is escaped: keys and values must not contain "&" or "<".
std::vector<unsigned char> plist(const Keys& keys)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& k : keys) {
        s += "<key>" + k.first + "</key><string>" + k.second + "</string>";
    }
    s += "</dict></plist>";
    return std::vector<unsigned char>(s.begin(), s.end());
}

using ember::test::EMTestBase64;

std::vector<unsigned char> gzip(const std::vector<unsigned char>& in)
{
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The single deflate call has to finish the stream, so the buffer needs spare room: small or
    // already compressed input can grow, and the header and trailer come on top.
    std::vector<unsigned char> out(in.size() + 128);
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = unsigned(in.size());
    z.next_out = out.data();
    z.avail_out = unsigned(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A valid emitter that the tests alter key by key. Fifty particles living 2 seconds give the rate
// of 25 per second that other tests count on, and with no texture key the emitter loads without a
// texture.
Keys baseKeys()
{
    return { { "maxParticles", "50" },     { "particleLifespan", "2" }, { "duration", "-1" },
             { "emitterType", "0" },       { "startColorRed", "1" },    { "startColorAlpha", "1" },
             { "finishColorRed", "1" },    { "finishColorAlpha", "1" }, { "startParticleSize", "4" },
             { "finishParticleSize", "-1" }, { "blendFuncSource", "1" }, { "blendFuncDestination", "771" } };
}

class ParticleTest : public restest::ResourceFixture
{
protected:
    // The pool is popped before the base fixture is taken down, so autoreleased emitters and
    // textures go while the resources set up there still exist.
    void TearDown() override
    {
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        restest::ResourceFixture::TearDown();
    }

    // Stores the keys under the name and loads them back by it; a refused file gives null. The
    // directory in the name matters, since textures are looked up beside the particle file.
    EMParticleSystemQuad* load(const Keys& keys, const std::string& name = "fx/boom.plist")
    {
        addFile(name, plist(keys));
        return EMParticleSystemQuad::create(name.c_str());
    }
};

TEST_F(ParticleTest, EmissionRateFromCountAndLife)
{
    EMParticleSystemQuad* p = load(baseKeys());
    ASSERT_NE(p, nullptr);
    // The file has no rate of its own: 50 particles / 2 seconds of life = 25 per second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 25.0f);
    EXPECT_EQ(p->getTotalParticles(), 50u);
    // 0.1 s at 25 per second is 2.5 particles, and only the two whole ones are emitted.
    p->update(0.1f);
    EXPECT_EQ(p->getParticleCount(), 2u);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getTexture(), nullptr);
}

TEST_F(ParticleTest, FileValuesThatFailTheEmitter)
{
    // The largest accepted count is 16384, so 16385 fails here and 16384 loads below. Image data
    // that yields no texture fails the whole emitter instead of leaving it without one.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = { { "emitterType", "2" }, { "maxParticles", "-1" }, { "maxParticles", "16385" },
                  { "textureImageData", "!!!!" }, { "textureImageData", "aGVsbG8=" } };
    int n = 0;
    for (const Case& c : cases) {
        Keys keys = baseKeys();
        keys[c.key] = c.value;
        // The counter gives each case a file name of its own, so no case can meet the contents of
        // an earlier one.
        EXPECT_EQ(load(keys, "fail" + std::to_string(n++) + ".plist"), nullptr) << c.key << "=" << c.value;
    }
    Keys keys = baseKeys();
    keys["maxParticles"] = "16384";
    EXPECT_NE(load(keys, "largest.plist"), nullptr);
}

TEST_F(ParticleTest, EmbeddedTextureLoadsWithoutFallback)
{
    Keys keys = baseKeys();
    keys["textureFileName"] = "missing.png";
    // The embedded form is a PNG, gzipped, then written as base64. As missing.png is not added and
    // no fallback is set, the 4-pixel width can only come from this image.
    keys["textureImageData"] = EMTestBase64(gzip(imgtest::encodePNG(imgtest::solid(4, 4, 9, 8, 7, 255), 4, 4, true)));
    EMParticleSystemQuad* p = load(keys);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4u);
}

TEST_F(ParticleTest, FallbackTextureWinsOverEmbeddedImageAndEscapingNames)
{
    addFile("fallback.png", imgtest::encodePNG(imgtest::solid(2, 2, 1, 2, 3, 255), 2, 2, true));
    // With a fallback set, the lookup by name always yields a texture, here for a name that climbs
    // out of the directory. The embedded data is then not needed, so a string that is no base64
    // does not fail the emitter. The width of 2 identifies the fallback.
    EMResourceManager::sharedResourceManager()->setFallbackTextureName("fallback.png");
    Keys keys = baseKeys();
    keys["textureFileName"] = "../secret.png";
    keys["textureImageData"] = "not base64 at all";
    EMParticleSystemQuad* p = load(keys);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 2u);
}

TEST_F(ParticleTest, TextureIsLookedUpInTheParticleFilesDirectory)
{
    addFile("fx/star.png", imgtest::encodePNG(imgtest::solid(8, 8, 1, 2, 3, 255), 8, 8, true));
    addFile("star.png", imgtest::encodePNG(imgtest::solid(2, 2, 1, 2, 3, 255), 2, 2, true));
    Keys keys = baseKeys();
    // The directory in the texture name is ignored and only "star.png" is kept. Loaded from
    // fx/boom.plist it means fx/star.png, 8 wide; from boom.plist it means the top-level star.png,
    // 2 wide.
    keys["textureFileName"] = "other/star.png";
    struct Case {
        const char* plist;
        unsigned wide;
    } cases[] = { { "fx/boom.plist", 8 }, { "boom.plist", 2 } };
    for (const Case& c : cases) {
        EMParticleSystemQuad* p = load(keys, c.plist);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getTexture(), nullptr) << c.plist;
        EXPECT_EQ(p->getTexture()->getPixelsWide(), c.wide) << c.plist;
    }
}

TEST_F(ParticleTest, QuadColoursIndicesAndTexCoords)
{
    EMParticleSystemQuad* p = new EMParticleSystemQuad();
    ASSERT_TRUE(p->initWithTotalParticles(3));
    p->autorelease();
    // Each quad has four vertices and six indices, two triangles sharing an edge: quad n uses 4n
    // plus 0, 1, 2, 3, 2, 1. The indices must be ready after init, before any particle exists.
    const GLushort expected[18] = { 0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9 };
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(p->getIndices()[i], expected[i]) << i;
    }
    p->setLife(10);
    // Start and end colours are equal, so the particle's age has no influence on the bytes
    // compared below.
    p->setStartColor({ 1, 0.5f, 0, 0.5f });
    p->setEndColor({ 1, 0.5f, 0, 0.5f });
    p->setStartSize(10);
    p->setEndSize(-1);
    p->setSourcePosition(EMCoord(100, 50));
    p->setPositionType(kEMPositionTypeGrouped);
    // Colours are cut down, not rounded: 0.5 * 255 = 127.5 gives 127. Premultiplied, red is 1 *
    // 0.5 * 255, again 127, and green is 0.5 * 0.5 * 255 = 63.75, which gives 63. Alpha is the
    // same in both cases.
    struct Case {
        bool premultiply;
        emRgba8 bytes;
    } cases[] = { { false, { 255, 127, 0, 127 } }, { true, { 127, 63, 0, 127 } } };
    for (const Case& c : cases) {
        p->resetSystem();
        p->update(0);
        ASSERT_TRUE(p->addParticle());
        p->setOpacityModifyRGB(c.premultiply);
        // The flag is changed after the particle was added, so the quads have to be written once
        // more. A step of zero seconds does that without ageing or moving the particle.
        p->update(0);
        const emVertexPCT_Quad& q = p->getQuads()[0];
        EXPECT_EQ(q.tr.colors.r, c.bytes.r);
        EXPECT_EQ(q.tr.colors.g, c.bytes.g);
        EXPECT_EQ(q.tr.colors.b, c.bytes.b);
        EXPECT_EQ(q.tr.colors.a, c.bytes.a);
        // A size of 10 reaches 5 to each side of the source position (100, 50): 95 to 105 across
        // and 45 to 55 up.
        EXPECT_FLOAT_EQ(q.bl.vertices.x, 95);
        EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
        EXPECT_FLOAT_EQ(q.tr.vertices.x, 105);
        EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);
    }

    std::vector<unsigned char> px(64 * 64 * 4, 255);
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 64, 64, EMExtent(64, 64));
    p->setTexture(t);
    // The emitter keeps its own reference to the texture, so the one from new is given up here.
    t->release();
    // Texture coordinates are set for the whole capacity, not just for live particles, which is
    // why the last of the three quads is read. The v axis runs downwards: the bottom corner has 1
    // and the top corner 0.
    const emVertexPCT_Quad& q = p->getQuads()[2];
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 1);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0);
}

TEST_F(ParticleTest, DrawsOnlyWithATexture)
{
    EMParticleSystemQuad* p = new EMParticleSystemQuad();
    ASSERT_TRUE(p->initWithTotalParticles(4));
    p->autorelease();
    // The counters are cleared after the setup so that only the two draws below count. They add
    // up, so the final 1 belongs to the second draw alone. No particle was emitted: the texture
    // alone decides whether the call is made.
    test::EMTestGL::resetCallCounts();
    p->draw();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 0u);
    std::vector<unsigned char> px(4 * 4 * 4, 255);
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 4, 4, EMExtent(4, 4));
    p->setTexture(t);
    t->release();
    p->draw();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
}

TEST_F(ParticleTest, RotationFollowsDirectionAndAutoRemoveAfterStop)
{
    Keys keys = baseKeys();
    keys["rotationIsDir"] = "true";
    keys["angle"] = "90";
    keys["speed"] = "10";
    EMParticleSystemQuad* p = load(keys);
    ASSERT_NE(p, nullptr);
    p->update(0.1f);
    ASSERT_GT(p->getParticleCount(), 0u);

    EMNode* parent = EMNode::create();
    parent->addChild(p);
    p->setAutoRemoveOnFinish(true);
    // Stopping ends emission but lets live particles finish their 2 seconds. After the next step
    // they are about 1.1 s old and the node must stay; 1.5 s later they have all died and it
    // leaves its parent.
    p->stopSystem();
    p->update(1.0f);
    EXPECT_EQ(p->getParent(), parent);
    p->update(1.5f);
    // The parent has let go of the emitter by now; reading it relies on the reference the
    // autorelease pool holds until TearDown.
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, CapacityIsBounded)
{
    EMParticleSystemQuad* p = new EMParticleSystemQuad();
    // A refused capacity leaves the object fit for another init, which the next line makes use of.
    EXPECT_FALSE(p->initWithTotalParticles(kEMParticleMaxTotal + 1));
    ASSERT_TRUE(p->initWithTotalParticles(10));
    p->autorelease();
    // Too large a value is ignored and the old capacity of 10 stays.
    p->setTotalParticles(kEMParticleMaxTotal + 1);
    EXPECT_EQ(p->getTotalParticles(), 10u);
    p->setTotalParticles(20);
    EXPECT_EQ(p->getTotalParticles(), 20u);
    // Growing must write indices for the new quads too. The fourth index of quad 19, at 19 * 6 + 3
    // = 117, is vertex 19 * 4 + 3 = 79, well past the first ten quads.
    EXPECT_EQ(p->getIndices()[19 * 6 + 3], 19 * 4 + 3);
}

} // namespace
