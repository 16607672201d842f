// The skill code on a stage of its own: a node in the running map scene that holds fighters made by
// the character manager and records what the skill code asks of the battle around it (state
// changes, numbers, hits, report events), applying life and mana changes as the battle layer
// does. Skill, effect and hero tables, and effect armatures exported on the fly.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../battle_screen/BattleScreenFixture.h"
#include "BattleStage.h"
#include "BloodEffect.h"
#include "EMArmatureDataManager.h"
#include "Projectiles.h"
#include "SkillEffectActions.h"
#include "SkillConfig.h"

namespace stagetest {

// An export of one bone showing one picture, with one looping movement of 10 frames.
inline std::string ArmatureExport(const std::string& name)
{
    // Bone, animation and picture take their names from the armature, which keeps several exports
    // apart. The display name with _f.png must equal the frame key in ArmaturePlist, and
    // config_file_path names the image that PutArmature adds.
    return R"({"armature_data":[{"name":")" + name + R"(","version":1.0,"bone_data":[{"name":")" + name +
           R"(","display_data":[{"displayType":0,"name":")" + name +
           R"(_f.png"}]}]}],"animation_data":[{"name":")" + name +
           R"(","mov_data":[{"name":"m","dr":10,"lp":1,"mov_bone_data":[{"name":")" + name +
           R"(","frame_data":[{"fi":0,"dI":0},{"fi":10,"dI":0}]}]}]}],"config_file_path":[")" + name + R"(.png"]})";
}

inline std::string ArmaturePlist(const std::string& name)
{
    // One frame of 8 by 8 at the origin, covering the whole image PutArmature makes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
           name + "_f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
                  "<string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>"
                  "<key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";
}

// One RecordHeroEvent call, kept with its arguments unchanged.
struct HeroEvent
{
    uint64_t heroId;
    float time;
    int32_t state, num;
    std::string fileName;
    uint64_t targetId;
};
// Also used for hits, states and runs, where value holds the stored damage, the new state or the
// run factor, and fields that do not apply are 0.
struct Number
{
    uint64_t heroId;
    int32_t value;
    uint64_t attackerId;
    int32_t damageType; // -1 a life number, -2 a mana number
};

// Stands in for the battle layer. Questions from the skill code are answered from public fields
// that a test sets, and requests are appended to vectors that it reads afterwards. Hit, life and
// mana numbers also change the hero, so later steps see the result.
class TestStage : public ember::EMNode, public BattleStage
{
public:
    static TestStage* create()
    {
        TestStage* stage = new TestStage();
        stage->init();
        // The new stage belongs to the autorelease pool, so whoever keeps it past the current
        // frame must retain it.
        stage->autorelease();
        return stage;
    }

    ember::EMNode* GetStageNode() override { return this; }
    const std::vector<BattleHero*>& GetHeroes() const override { return heroes; }
    bool IsStopped() const override { return stopped; }
    float GetBattleTime() const override { return battleTime; }
    // Handed out by reference: the skill code adds and removes its nodes in the stage's own list,
    // and the tests look at that same list.
    std::vector<ember::EMNode*>& GetFlyingNodes() override { return flying; }
    std::vector<ember::extension::EMArmature*>& GetEffectArmatures() override { return effects; }
    void RecordHeroEvent(uint64_t heroId, float time, int32_t state, int32_t num, const std::string& fileName,
                         uint64_t targetId) override
    {
        events.push_back({ heroId, time, state, num, fileName, targetId });
    }
    int ShowHitNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord, int32_t change, uint64_t attackerId,
                      int damageType) override
    {
        // Type 1 is stopped by physical immunity and type 2 by magic immunity. The answer 0 means
        // nothing was shown: the label is not added, no number is kept and life stays as it was.
        if ((damageType == 2 && hero->GetMagicImmune()) || (damageType == 1 && hero->GetPhysicalImmune())) {
            return 0;
        }
        addChild(label);
        numbers.push_back({ hero->GetDbId(), change, attackerId, damageType });
        ApplyLife(hero, change);
        return 1;
    }
    void ApplyHit(uint64_t attackerId, BattleHero* target) override
    {
        // Only notes the change stored under damage type 1 at this moment. Life, shields and the
        // stored change are left alone, so several arrows for one target can each record the same
        // value.
        hits.push_back({ target->GetDbId(), target->GetPendingDamage(attackerId, 1), attackerId, 1 });
    }
    void SetHeroState(BattleHero* hero, int32_t state, uint64_t, int32_t) override
    {
        // Every request is recorded, even one for the state the hero already has, so tests can
        // count the calls.
        states.push_back({ hero->GetDbId(), state, 0, 0 });
        hero->SetState(state);
    }
    void ShowLifeNumber(BattleHero* hero, int32_t value, uint64_t attackerId) override
    {
        if (value == 0) {
            return;
        }
        numbers.push_back({ hero->GetDbId(), value, attackerId, -1 });
        ApplyLife(hero, value);
    }
    void ShowManaNumber(BattleHero* hero, int32_t value) override
    {
        if (value == 0) {
            return;
        }
        numbers.push_back({ hero->GetDbId(), value, 0, -2 });
        hero->SetMana(std::min<uint32_t>(hero->GetMaxMana(), hero->GetMana() + value));
    }

    // The hero is ignored: the default 1 means somebody is in range, and a test sets 0 for nobody.
    uint32_t FindTargetInRange(BattleHero*) override { return slot; }
    std::vector<BattleHero*> SelectTargets(BattleHero*, int32_t kind) override
    {
        // The kind is only noted; the same targets come back whatever was asked for.
        kinds.push_back(kind);
        return targets;
    }
    // No chance is involved: a rate of 50 or more triggers and a lower one does not, so effect 520
    // with its 100 takes place on every run.
    bool RollTrigger(const SkillEffectRow& effect, uint32_t) override { return effect.trigger_rate >= 50; }
    void ShowSkillName(BattleHero*) override {}
    void Shake() override { ++shakes; }
    void OnHeroFaded(BattleHero* hero) override { faded.push_back(hero->GetDbId()); }
    void RunToEnemy(BattleHero* hero, uint32_t factor) override { runs.push_back({ hero->GetDbId(), int32_t(factor), 0, 0 }); }

    static void ApplyLife(BattleHero* hero, int32_t change)
    {
        // Worked out in signed 64 bits, because the unsigned life would wrap below zero. Life 500
        // with -1000 gives -500 and is stored as 0, while 950 with 120 gives 1070 and is cut to
        // the maximum of 1000.
        const int64_t life = int64_t(hero->GetLife()) + change;
        hero->SetLife(life <= 0 ? 0 : std::min<uint32_t>(hero->GetMaxLife(), static_cast<uint32_t>(life)));
    }
    std::vector<Number> NumbersOf(uint64_t id) const
    {
        std::vector<Number> out;
        for (const Number& n : numbers) {
            if (n.heroId == id) {
                out.push_back(n);
            }
        }
        return out;
    }
    size_t EventsOf(int32_t state) const
    {
        return static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [&](const HeroEvent& e) { return e.state == state; }));
    }

    // Plain pointers without a reference of their own; clearing the list does not free the heroes.
    std::vector<BattleHero*> heroes;
    std::vector<ember::EMNode*> flying;
    std::vector<ember::extension::EMArmature*> effects;
    std::vector<HeroEvent> events;
    std::vector<Number> numbers;
    std::vector<Number> hits;
    std::vector<Number> states;
    std::vector<BattleHero*> targets;
    std::vector<int32_t> kinds;
    std::vector<uint64_t> faded;
    std::vector<Number> runs;
    uint32_t slot = 1;
    int shakes = 0;
    bool stopped = false;
    float battleTime = 0.0f;
};

// Puts a TestStage into the scene and makes it the current battle stage for one test, with helpers
// to add fighters, skill tables and effect armatures. The base fixture must be up before the stage
// is made, and goes down after it.
class StageFixture : public battletest::BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 1, 0, 150, 100, 100, 1 } });
        stage = TestStage::create();
        // This reference keeps the stage valid until TearDown releases it, whatever happens to its
        // parent scene.
        stage->retain();
        // The map scene the hit effects place by; the stage in the running scene, so that its
        // nodes' actions run.
        ASSERT_NE(nullptr, GameMapManager::GetInstance()->GetMapScene());
        ember::EMScene* running = ember::EMDirector::sharedDirector()->getRunningScene();
        if (running) {
            running->addChild(stage);
        } else {
            GameMapManager::GetInstance()->GetMapScene()->addChild(stage);
        }
        // Set last, once the stage hangs in a scene.
        BattleStage::SetCurrent(stage);
    }
    void TearDown() override
    {
        BattleStage::SetCurrent(nullptr);
        // TearDown also runs after a SetUp that failed, possibly before the stage was made.
        if (stage) {
            // What the battle layer does when it goes: flying and effect nodes with their bundles.
            Projectiles::RemoveAll(*stage);
            SkillEffects::RemoveAllEffectArmatures(*stage);
            // Cleanup stops the actions still running on the stage's nodes; the release after it
            // gives back the reference from SetUp.
            stage->removeFromParentAndCleanup(true);
            stage->release();
        }
        BattleScreenFixture::TearDown();
    }

    // Fighters stand on one line at y 300, so x alone sets the distances. Life may be 0 for a dead
    // one, against a fixed maximum of 1000. If the manager makes no hero, null is returned and the
    // stage's list stays unchanged, so callers check the result.
    BattleHero* Add(uint64_t id, uint32_t camp, float x, uint32_t life = 1000)
    {
        battletest::Fighter f;
        f.id = id;
        f.camp = camp;
        f.life = life;
        f.maxLife = 1000;
        f.mana = 80;
        f.maxMana = 100;
        BattleHeroInfo record = battletest::Record(f);
        record.skills.push_back({ 301, 2 });
        BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(record);
        if (hero) {
            hero->GetView()->setPosition(ember::EMCoord(x, 300));
            // Only the list learns of the hero. Its view is not a child of the stage, and a test
            // that needs actions on it has to add it.
            stage->heroes.push_back(hero);
        }
        return hero;
    }

    // skill.xml, skill_effect.xml (rows as attribute texts) and the two other skill tables.
    void PutSkills(const std::string& skills, const std::string& effects)
    {
        // All four tables are put in place before LoadSync reads them. A failed load ends only
        // this helper, though the test is marked as failed.
        Put("skill.xml", "<r>" + skills + "</r>");
        Put("skill_effect.xml", "<r>" + effects + "</r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"999\" hero_skill_nums=\"1\"/></r>");
        Put("skill_lv.xml", "<r><l skill_id=\"999\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    }
    static const SkillEffectRow* Effect(unsigned id)
    {
        return GameConfig::GetInstance()->GetConfig<SkillConfig>()->GetSkillEffect(id);
    }
    static const SkillRow* Skill(unsigned id)
    {
        // Points at the loaded row itself, so a test that changes a field through it changes what
        // the skill code reads next.
        return GameConfig::GetInstance()->GetConfig<SkillConfig>()->GetSkill(id);
    }

    // An effect armature of one looping movement, registered at once.
    void PutArmature(const std::string& name)
    {
        // The export, the plist and the image have to exist before the manager is told to read
        // them.
        Put(name + ".ExportJson", ArmatureExport(name));
        Put(name + ".plist", ArmaturePlist(name));
        AddImage(name + ".png", 200, 200, 200, 8, 8);
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(name + ".ExportJson");
    }

    // The stage's children that are armatures of the name.
    std::vector<ember::extension::EMArmature*> Armatures(const std::string& name)
    {
        std::vector<ember::extension::EMArmature*> out;
        // A node that has never had a child may have no array at all, which counts as no
        // armatures.
        if (ember::EMArray* children = stage->getChildren()) {
            for (unsigned i = 0; i < children->count(); ++i) {
                // The stage's children include number labels and other nodes, and the cast gives
                // null for those.
                auto* a = dynamic_cast<ember::extension::EMArmature*>(children->objectAtIndex(i));
                if (a && a->getName() == name) {
                    out.push_back(a);
                }
            }
        }
        return out;
    }

    // Null until SetUp has made the stage, which is what TearDown checks.
    TestStage* stage = nullptr;
};

} // namespace stagetest
