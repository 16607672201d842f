// The three battle starts (8011, 8020, 19006) from the peer: which fighters are listed, the
// formation and strength, no formation screen made by a start (the hero screens' suite enters the
// battle from an open one), a refusal's toast, and 8020's cooling records.
#include <gtest/gtest.h>

#include <cstring>

#include "BattleFixture.h"
#include "BattleInfoData.h"
#include "CBufferResolve.h"
#include "CNetMsg.h"
#include "CoolingData.h"
#include "ExpeditionCopyInfoData.h"
#include "FormationInfoData.h"

using namespace battletest;

namespace {

using BattleStart = BattleFixture;

} // namespace

TEST_F(BattleStart, AFighterWithoutHitPointsIsLeftOutButItsWaveCounts)
{
    LeadingActor* actor = MakeActor();
    MakeMapScene();
    Fighter first;
    first.id = 5;
    first.skills = { { 301, 2 }, { 302, 1 } };
    Fighter fallen;
    fallen.id = 6;
    fallen.hp = 0;
    fallen.wave = 2;
    Fighter last;
    last.id = 7;
    last.wave = 1;
    // The strength is the word behind the formation places, so 42 arrives correctly only if the
    // reader steps over the skills of the first fighter and the whole record of the fallen one.
    Play(8001, StartBody(8011, 10000, { first, fallen, last }, { Slot(1, 5), Slot(1, 7) }).U32(42).bytes);

    BattleInfoData* battle = Data<BattleInfoData>();
    EXPECT_EQ(0xB0u, battle->GetBattleWord());
    ASSERT_EQ(2u, battle->GetParticipants().size());
    // The unary plus passes EXPECT_EQ a temporary value instead of a reference to the record's
    // member, which matters where a record is packed. It also turns the one-byte flag into an
    // integer.
    EXPECT_EQ(77u, +battle->GetParticipants()[0].id);
    EXPECT_EQ(1u, +battle->GetParticipants()[0].camp);
    EXPECT_EQ(3u, +battle->GetParticipants()[0].flag);
    EXPECT_EQ(2u, +battle->GetParticipants()[1].camp);
    // GetHeroCount is the number the reply announced, 3, while GetHeroes holds the two that can
    // fight. Code that loops over the heroes must use the size of the list.
    EXPECT_EQ(3u, battle->GetHeroCount());
    ASSERT_EQ(2u, battle->GetHeroes().size());
    EXPECT_EQ(5u, battle->GetHeroes()[0].GetFighterId());
    ASSERT_EQ(2u, battle->GetHeroes()[0].skills.size());
    EXPECT_EQ(302u, battle->GetHeroes()[0].skills[1].skillId);
    EXPECT_EQ(7u, battle->GetHeroes()[1].GetFighterId());
    EXPECT_EQ(2u, Data<FormationInfoData>()->GetFormationPlaceCount(1));
    EXPECT_EQ(42u, actor->GetStrength());
    EXPECT_FALSE(Made("FormationWnd"));
}

TEST_F(BattleStart, TheWaveCountIsTheLastWavesIndexPlusOneHeldAtItsBound)
{
    MakeActor();
    MakeMapScene();
    struct Case
    {
        std::vector<uint32_t> waves;
        uint32_t count;
    };
    // The count is the highest wave plus one, wherever that wave stands in the list: { 2, 0 }
    // gives 3. No fighters still gives 1. 0xFFFFFFFE gives 0xFFFFFFFF, and 0xFFFFFFFF stays there,
    // since adding one would wrap to 0.
    const Case cases[] = { { {}, 1 }, { { 0 }, 1 }, { { 2, 0 }, 3 }, { { 0xFFFFFFFFu }, 0xFFFFFFFFu },
                           { { 0xFFFFFFFEu }, 0xFFFFFFFFu } };
    for (const Case& c : cases) {
        std::vector<Fighter> fighters(c.waves.size());
        for (size_t i = 0; i < fighters.size(); ++i) {
            fighters[i].id = 5 + i;
            fighters[i].wave = c.waves[i];
        }
        // The frame from the battle word on, as the start handlers hand it over.
        const std::vector<uint8_t> body = StartBody(8011, 10000, fighters, { Slot(1, 5) }).U32(9).bytes;
        std::vector<uint8_t> frame(8);
        // The length covers the 8-byte header and the body without its first 8 bytes, the code and
        // the result. Those are skipped because the start handlers have read them before
        // ReadBattleStart is called.
        const uint16_t header[4] = { 1, static_cast<uint16_t>(8 + body.size() - 8), 8001, 0 };
        std::memcpy(frame.data(), header, 8);
        frame.insert(frame.end(), body.begin() + 8, body.end());
        CNetMsg msg;
        ASSERT_TRUE(msg.Decode(frame.data(), static_cast<uint32_t>(frame.size())));
        CBufferResolve reader;
        reader.SetBody(msg);
        // Starting at 0, a value no case expects, shows that the call itself sets the count, even
        // with no fighters.
        uint32_t count = 0;
        EXPECT_TRUE(BattleMessageProcesser::ReadBattleStart(reader, false, count));
        EXPECT_EQ(c.count, count) << c.waves.size();
    }
}

TEST_F(BattleStart, WhatEachStartDoesByScreenAndScene)
{
    struct Case
    {
        const char* what;
        bool scene;
        std::vector<Fighter> fighters;
        bool stored;
    };
    const Case cases[] = {
        { "no map scene: stops before the formation", false, { Fighter() }, false },
        { "no heroes", true, {}, true },
        { "formation screen closed: stored, no battle", true, { Fighter() }, true },
    };
    for (const Case& c : cases) {
        // Places stored by one case would otherwise still be there in the next, since all cases
        // use formation type 3.
        Data<FormationInfoData>()->ClearFormations();
        LeadingActor* actor = MakeActor();
        // 9 stands for "not touched": a start that goes through sets the strength to 30.
        actor->SetStrength(9);
        if (c.scene) {
            MakeMapScene();
        } else {
            // The leading actor's view makes the map scene; the manager goes with it.
            GameMapManager::DestroyInstance();
        }
        Play(8001, StartBody(8011, 10000, c.fighters, { Slot(3, 5) }).U32(30).bytes);
        // The fighters are stored before the map scene is needed, so they are listed even in the
        // case that stops. The formation and the strength come after that point and stay as they
        // were.
        EXPECT_EQ(c.fighters.size(), Data<BattleInfoData>()->GetHeroes().size()) << c.what;
        EXPECT_EQ(c.stored ? 1u : 0u, Data<FormationInfoData>()->GetFormationPlaceCount(3)) << c.what;
        EXPECT_EQ(c.stored ? 30u : 9u, actor->GetStrength()) << c.what;
        EXPECT_FALSE(Made("FormationWnd")) << c.what;
    }
}

TEST_F(BattleStart, ARefusedStartReleasesTheFormationScreen)
{
    MakeActor();
    MakeMapScene();
    struct Case
    {
        uint16_t type;
        uint32_t code;
    };
    for (const Case& c : { Case{ 8001, 8011 }, Case{ 8001, 8020 }, Case{ 19002, 19006 } }) {
        // Toasts pile up over the loop, so the count is taken first to show that each refusal adds
        // exactly one.
        const size_t toasts = ShownToasts().size();
        // The refused reply carries a full start body, and the outcome must come from the result
        // code alone.
        Play(c.type, StartBody(c.code, 21, { Fighter() }, { Slot(1, 5) }).U32(1).bytes);
        EXPECT_FALSE(Made("FormationWnd")) << c.code;
        ASSERT_EQ(toasts + 1, ShownToasts().size()) << c.code;
        EXPECT_EQ("Refused 21", ShownToasts().back()) << c.code;
    }
}

TEST_F(BattleStart, ActivityStartWithoutCoolingDataStopsOnlyWhenItCarriesCoolings)
{
    MakeMapScene();
    DynamicData::GetInstance()->SetRefused<CoolingData>(true);
    struct Case
    {
        uint32_t coolings;
        uint32_t strength;
    };
    // In 8020 the cooling records stand between the places and the strength. With two records and
    // no cooling data the start stops there and the strength stays 9; with none there is nothing
    // to apply, and 55 is read.
    for (const Case& c : { Case{ 2, 9 }, Case{ 0, 55 } }) {
        LeadingActor* actor = MakeActor();
        actor->SetStrength(9);
        Body body = StartBody(8020, 10000, { Fighter() }, { Slot(101, 5) }).U32(c.coolings);
        for (uint32_t i = 0; i < c.coolings; ++i) {
            body.Raw(Cooling(i + 1, 60));
        }
        Play(8001, body.U32(55).bytes);
        EXPECT_EQ(c.strength, actor->GetStrength()) << c.coolings;
    }
    // With the cooling data the records are applied and the battle starts.
    DynamicData::GetInstance()->SetRefused<CoolingData>(false);
    Play(8001, StartBody(8020, 10000, {}, {}).U32(1).Raw(Cooling(4, 60)).U32(70).bytes);
    ASSERT_NE(nullptr, Data<CoolingData>()->GetCooling(4, 0));
    EXPECT_EQ(60, Data<CoolingData>()->GetCooling(4, 0)->secondsLeft);
    // MakeActor is called again only to reach the actor, and the strength set by the reply is
    // still there. This is also why the loop above sets it back to 9 in each round.
    EXPECT_EQ(70u, MakeActor()->GetStrength());
    EXPECT_FALSE(Made("FormationWnd"));
}

TEST_F(BattleStart, ExpeditionStartSetsTheNamedOpponentsState)
{
    MakeActor();
    MakeMapScene();
    ExpeditionEnemyInfo enemy;
    enemy.nodeId = 4;
    enemy.difficulty = 2;
    enemy.state = 1;
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    expedition->AddEnemy(enemy);
    // The two opponents share node 4 and state 1 and differ only in difficulty, so the lookup has
    // to use both the node and the difficulty.
    enemy.difficulty = 3;
    expedition->AddEnemy(enemy);
    // Behind the strength of 20 come node 4, difficulty 3 and the new state 2. Only that opponent
    // changes; the one with difficulty 2 keeps state 1.
    Play(19002, StartBody(19006, 10000, { Fighter() }, { Slot(3, 5) }).U32(20).U32(4).U32(3).U32(2).bytes);
    EXPECT_EQ(1u, expedition->GetEnemy(4, 2).state);
    EXPECT_EQ(2u, expedition->GetEnemy(4, 3).state);
    EXPECT_FALSE(Made("FormationWnd"));
    EXPECT_EQ(1u, Data<BattleInfoData>()->GetHeroes().size());
}
