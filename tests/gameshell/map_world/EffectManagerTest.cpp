// The effect manager: requests by name answered by key, the first requester kept, the answer of a
// repeated request inside the call, sheets and their textures kept once per image, and releases
// that change and purge only what they own.
#include <gtest/gtest.h>

#include "EMArmatureDataManager.h"
#include "EMResourceManager.h"
#include "EMTexture2D.h"
#include "EffectManager.h"
#include "WorldFixture.h"

using mapworld::WorldFixture;

namespace {

// One callback call as the requester saw it. The key and the sheet count are copied, so a test can
// check them after the call's arguments are gone.
struct Answer
{
    int who;
    std::string key;
    size_t sheets;
};

// The target of the manager's callback. Two of them share one log and differ only by number, so
// the log shows both who was answered and in which order.
class Requester : public ember::EMObject
{
public:
    explicit Requester(std::vector<Answer>* log, int who) : m_log(log), m_who(who) {}
    void OnLoaded(const char*, const char* key, const ArmatureSheetList& sheets, float)
    {
        // A null key is logged as an empty one, because a std::string must not be built from a
        // null pointer.
        m_log->push_back(Answer{ m_who, key ? key : "", sheets.size() });
        // The hook runs after the answer is logged, so the record is there even when the hook
        // releases the effect being answered. Once set, it runs on every later answer too.
        if (m_then) {
            m_then();
        }
    }
    std::function<void()> m_then;

private:
    std::vector<Answer>* m_log;
    int m_who;
};

struct EffectManagerTest : WorldFixture
{
    // The manager goes first, while the requesters it keeps as callback targets are still alive.
    // The fixture's own references to them follow, and the base fixture is torn down last.
    void TearDown() override
    {
        EffectManager::DestroyInstance();
        first->release();
        second->release();
        WorldFixture::TearDown();
    }
    EffectManager* effects() { return EffectManager::GetInstance(); }
    static ember::extension::ArmatureAsyncLoadCallback Callback()
    {
        return armature_async_selector(Requester::OnLoaded);
    }
    ember::EMTexture2D* Texture(const char* image)
    {
        return ember::EMResourceManager::sharedResourceManager()->getTexture(image);
    }

    // Both requesters write here through a plain pointer, so the log has to outlive them. TearDown
    // releases them before the members are destroyed.
    std::vector<Answer> log;
    Requester* first = new Requester(&log, 1);
    Requester* second = new Requester(&log, 2);
};

} // namespace

TEST_F(EffectManagerTest, ReleasesOfNothingChangeAndPurgeNothing)
{
    // The marker is a witness for purges. ReleaseAll removes it when effects are held, as the last
    // test shows, so finding it here means that no purge ran.
    PutMarker();
    effects()->ReleaseAll();
    EXPECT_TRUE(MarkerCached());
    effects()->ReleaseEffect("never.ExportJson");
    effects()->ReleaseEffect(nullptr);
    effects()->ReleaseEffect("");
    EXPECT_TRUE(MarkerCached());
    // A null or empty name is dropped before an entry is made, even with a valid requester and
    // callback.
    effects()->LoadEffect(nullptr, first, Callback());
    effects()->LoadEffect("", first, Callback());
    EXPECT_EQ(0u, effects()->GetEffectCount());
    EXPECT_TRUE(MarkerCached());
}

TEST_F(EffectManagerTest, ASecondRequestAnswersTheFirstRequesterInsideTheCall)
{
    PutExport("fx_hit");
    effects()->LoadEffect("fx_hit.ExportJson", first, Callback());
    EXPECT_TRUE(effects()->HasEffect("fx_hit.ExportJson"));
    // The first request is not answered inside the call. The answer comes through the loader,
    // which is why it has to be drained before the log is read.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(DrainArmatureLoader());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(1, log[0].who);
    EXPECT_EQ(1u, log[0].sheets);
    ASSERT_EQ(1u, effects()->GetEffectSheets("fx_hit.ExportJson")->size());
    EXPECT_TRUE(effects()->HasTexture("fx_hit.png"));

    // The effect is already held, so no load is awaited. The call goes to the callback stored by
    // the first request, with an empty sheet list, and that empty list must not replace the stored
    // one.
    effects()->LoadEffect("fx_hit.ExportJson", second, Callback());
    ASSERT_EQ(2u, log.size()) << "answered inside the call";
    EXPECT_EQ(1, log[1].who) << "the first requester's callback is kept";
    EXPECT_EQ(0u, log[1].sheets);
    EXPECT_EQ(1u, effects()->GetEffectSheets("fx_hit.ExportJson")->size()) << "the stored list stays";
    EXPECT_TRUE(effects()->HasTexture("fx_hit.png"));

    // A requester that releases the effect from inside that answer leaves nothing behind.
    first->m_then = [this] { effects()->ReleaseEffect("fx_hit.ExportJson"); };
    effects()->LoadEffect("fx_hit.ExportJson", second, Callback());
    EXPECT_EQ(3u, log.size());
    EXPECT_FALSE(effects()->HasEffect("fx_hit.ExportJson"));
    EXPECT_FALSE(effects()->HasTexture("fx_hit.png"));
    // The release also removes the armature data, which is registered under the file name without
    // its extension.
    EXPECT_EQ(nullptr, ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->getArmatureData("fx_hit"));
}

// The answers are fed in by hand, which gives exact control over the sheet lists. LoadEffect still
// has to come first, because an answer for a key that is not held is ignored.
TEST_F(EffectManagerTest, ASharedImageIsRetainedOnceAndGoesWithTheFirstRelease)
{
    PutPicture("shared.png", 4, 4, 90);
    PutPicture("own.png", 4, 4, 30);
    effects()->LoadEffect("a.ExportJson", nullptr, nullptr);
    effects()->LoadEffect("b.ExportJson", nullptr, nullptr);
    ember::EMTexture2D* shared = Texture("shared.png");
    ASSERT_NE(nullptr, shared);
    // Held here too, so the purges after each release leave it in place to be counted.
    shared->retain();
    // Counted after the test's own retain, so the checks below look only at the manager's share
    // and do not depend on who else holds the texture.
    const unsigned int base = shared->retainCount();
    effects()->OnArmatureLoaded("a.ExportJson", "a.ExportJson", { { "shared.plist", "shared.png" } }, 0.5f);
    effects()->OnArmatureLoaded("b.ExportJson", "b.ExportJson",
                                { { "shared.plist", "shared.png" }, { "own.plist", "own.png" } }, 1.0f);
    EXPECT_EQ(base + 1, shared->retainCount()) << "retained once for both effects";
    // Three sheet entries name two different images, so two textures are kept.
    EXPECT_EQ(2u, effects()->GetTextureCount());

    // This gives up the single reference although "b" still lists the image. The count falls from
    // base + 1 to base, and the release of "b" must then skip the image, or the count would fall
    // to base - 1.
    effects()->ReleaseEffect("a.ExportJson");
    EXPECT_EQ(base, shared->retainCount());
    EXPECT_FALSE(effects()->HasTexture("shared.png"));
    EXPECT_TRUE(effects()->HasTexture("own.png"));
    effects()->ReleaseEffect("b.ExportJson");
    EXPECT_EQ(base, shared->retainCount()) << "the second release finds nothing left to release for it";
    EXPECT_EQ(0u, effects()->GetTextureCount());
    shared->release();
}

TEST_F(EffectManagerTest, ShortAndLateAnswers)
{
    PutPicture("one.png", 4, 4, 90);
    PutPicture("two.png", 4, 4, 60);
    effects()->LoadEffect("c.ExportJson", first, Callback());
    effects()->OnArmatureLoaded("c.ExportJson", "c.ExportJson", { { "one.plist", "one.png" }, { "two.plist", "two.png" } },
                                1.0f);
    ASSERT_EQ(2u, effects()->GetTextureCount());
    // Shorter: the requester hears it, the stored list and the textures stay as they were.
    effects()->OnArmatureLoaded("c.ExportJson", "c.ExportJson", { { "x.plist", "x.png" } }, 1.0f);
    // One call for each of the two answers fed in by hand; the shorter one is passed on although
    // it is not stored.
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(2u, effects()->GetEffectSheets("c.ExportJson")->size());
    EXPECT_EQ("one.png", (*effects()->GetEffectSheets("c.ExportJson"))[0].second);
    EXPECT_EQ(2u, effects()->GetTextureCount());
    EXPECT_FALSE(effects()->HasTexture("x.png"));
    // Answers without a key, or for a key released already, do nothing at all.
    effects()->OnArmatureLoaded("c.ExportJson", nullptr, {}, 1.0f);
    effects()->OnArmatureLoaded("c.ExportJson", "", {}, 1.0f);
    EXPECT_EQ(2u, log.size());
    effects()->ReleaseAll();
    EXPECT_EQ(0u, effects()->GetEffectCount());
    EXPECT_EQ(0u, effects()->GetTextureCount());
    // The entry for the key is gone, so the requester is not called and "one.png" is not retained
    // again. A reference taken here would belong to no effect.
    effects()->OnArmatureLoaded("c.ExportJson", "c.ExportJson", { { "one.plist", "one.png" } }, 1.0f);
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(0u, effects()->GetTextureCount());
}

TEST_F(EffectManagerTest, ReleaseAllDropsEveryEffectAndPurgesTheCache)
{
    PutPicture("one.png", 4, 4, 90);
    effects()->LoadEffect("d.ExportJson", nullptr, nullptr);
    effects()->LoadEffect("e.ExportJson", nullptr, nullptr);
    effects()->OnArmatureLoaded("d.ExportJson", "d.ExportJson", { { "one.plist", "one.png" } }, 1.0f);
    // Put in after the answers, so that only the ReleaseAll below can account for its
    // disappearance.
    PutMarker();
    effects()->ReleaseAll();
    EXPECT_FALSE(effects()->HasEffect("d.ExportJson"));
    EXPECT_FALSE(effects()->HasEffect("e.ExportJson"));
    EXPECT_FALSE(MarkerCached());
    // This needs the right order inside ReleaseAll: the manager's reference has to go before the
    // purge, or the texture would still count as in use and stay cached.
    EXPECT_EQ(nullptr, ember::EMTextureCache::sharedTextureCache()->textureForName("one.png"));
}
