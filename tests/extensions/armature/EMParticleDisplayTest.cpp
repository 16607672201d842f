// A bone showing a particle system: the emitter is no child of the armature, its bone moves and
// updates it, the scheduler does not hold it, and it goes with the armature.
#include "../../ember/resource/ResourceFixture.h"

#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMDisplayManager.h"
#include "EMParticleSystemQuad.h"
#include "EMScheduler.h"
#include "EMTestScene.h"

using namespace ember;
using namespace ember::extension;

namespace {

// Builds the particle file as text in memory. Each value goes in as a string element, numbers
// included, so the test also relies on the particle loader turning strings into numbers.
std::vector<unsigned char> emitterPlist()
{
    // A lifespan of 2 outlasts the half second the test plays, so an emitted particle is still
    // there to be counted.
    const char* keys[][2] = { { "maxParticles", "20" },       { "particleLifespan", "2" }, { "duration", "-1" },
                              { "emitterType", "0" },        { "startColorAlpha", "1" },  { "finishColorAlpha", "1" },
                              { "startParticleSize", "4" },  { "finishParticleSize", "-1" },
                              { "blendFuncSource", "1" },    { "blendFuncDestination", "771" } };
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& k : keys)
        s += std::string("<key>") + k[0] + "</key><string>" + k[1] + "</string>";
    s += "</dict></plist>";
    return std::vector<unsigned char>(s.begin(), s.end());
}

class ParticleDisplayTest : public restest::ResourceFixture
{
protected:
    // The pool is popped after the manager and the director are gone, so whatever they left in it
    // is released too. The base class comes last because it owns the catalogue the files came
    // from.
    void TearDown() override
    {
        EMArmatureDataManager::purge();
        test::EMTestEndDirector();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        restest::ResourceFixture::TearDown();
    }
};

TEST_F(ParticleDisplayTest, EmitterFollowsItsBoneAndGoesWithTheArmature)
{
    addFile("fx/spark.plist", emitterPlist());
    // Each data object below starts with the one reference from new. Once its container holds it,
    // that reference is released, so the whole tree goes when the manager drops it.
    EMArmatureData* ad = new EMArmatureData();
    ad->init();
    ad->name = "fx";
    ad->version = 0.3f;
    EMBoneData* b = new EMBoneData();
    b->init();
    b->name = "emitter";
    // The frame added further down keeps its default pose, so the emitter must end up at exactly
    // these values, 12 and 7.
    b->x = 12;
    b->y = 7;
    EMParticleDisplayData* pd = new EMParticleDisplayData();
    pd->displayName = "fx/spark.plist";
    b->addDisplayData(pd);
    pd->release();
    ad->addBoneData(b);
    b->release();
    EMAnimationData* an = new EMAnimationData();
    an->name = "fx";
    EMMovementData* m = new EMMovementData();
    m->name = "burn";
    m->duration = 10;
    EMMovementBoneData* mb = new EMMovementBoneData();
    mb->init();
    mb->name = "emitter";
    EMFrameData* f = new EMFrameData();
    mb->addFrameData(f);
    f->release();
    m->addMovementBoneData(mb);
    mb->release();
    an->addMovement(m);
    m->release();
    // Both are registered under the one name that create("fx") is given.
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureData("fx", ad);
    EMArmatureDataManager::sharedArmatureDataManager()->addAnimationData("fx", an);
    ad->release();
    an->release();

    EMArmature* a = EMArmature::create("fx");
    ASSERT_NE(a, nullptr);
    // The armature comes back autoreleased: without this retain, the pop on the next line would
    // destroy it. The pop also clears pending references, which makes the retain count checked
    // below exact.
    a->retain();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EMBone* bone = a->getBone("emitter");
    ASSERT_EQ(bone->getDisplayRenderNodeType(), int(DISPLAY_PARTICLE));
    EMParticleSystemQuad* p = static_cast<EMParticleSystemQuad*>(bone->getDisplayManagerCurrentNode());
    // The parent pointer is set without an entry in the child list; the one child counted is the
    // bone.
    EXPECT_EQ(p->getParent(), a);
    EXPECT_FALSE(a->getChildren()->containsObject(p));
    EXPECT_EQ(a->getChildrenCount(), 1u);
    // Held by its decorative display and as the shown node only.
    EXPECT_EQ(p->retainCount(), 2u);

    a->getAnimation()->play("burn");
    // These updates are the emitter's only source of time, so a particle count above zero shows
    // that they reach it through the bone.
    for (int i = 0; i < 30; ++i)
        a->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 12.0f);
    EXPECT_FLOAT_EQ(p->getPositionY(), 7.0f);
    EXPECT_GT(p->getParticleCount(), 0u);

    // Dropped and shown again: it points at the armature again.
    bone->changeDisplayWithIndex(-1, false);
    // Index -1 shows nothing. The emitter's display still holds it, so p stays valid here.
    EXPECT_EQ(p->getParent(), nullptr);
    bone->changeDisplayWithIndex(0, false);
    EXPECT_EQ(p->getParent(), a);

    // Emptying the pool first leaves no pending reference that could keep a part alive past the
    // release.
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    a->release(); // the armature, its bone and the emitter go together
}

} // namespace
