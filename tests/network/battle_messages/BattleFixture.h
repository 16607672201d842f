// The battle, activity dungeon and expedition messages against the game-server peer: the world
// fixture with the bodies these replies carry (fighters, formation places, progress records, items,
// hero records, opponents), owned heroes, a level table and a dungeon table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../world_messages/WorldFixture.h"
#include "BattleHeroManager.h"
#include "BattleMessageProcesser.h"
#include "CharacterData.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "GameMapManager.h"
#include "HeroRecords.h"
#include "LevelExpConfig.h"
#include "MapScene.h"

namespace battletest {

using roadtest::Body;

struct Fighter
{
    uint64_t id = 0;
    uint32_t wave = 0;
    uint32_t hp = 100;
    std::vector<std::pair<uint32_t, uint32_t>> skills;
};

// A 144-byte battle hero record and its skill entries.
inline std::vector<uint8_t> FighterBytes(const Fighter& f)
{
    Body b;
    b.U64(f.id).U32(0).U32(100101).U32(1).U32(f.wave).U32(f.hp).U32(1000).U32(5).U32(100).U32(2).Zeros(96)
        .U32(uint32_t(f.skills.size()));
    for (const auto& s : f.skills) {
        b.U32(s.first).U32(s.second);
    }
    return b.bytes;
}

inline std::vector<uint8_t> Slot(uint32_t type, uint64_t heroId)
{
    return Body().Zeros(16).U32(type).U32(0).U64(heroId).Zeros(8).bytes;
}

inline std::vector<uint8_t> Participant(uint64_t id, uint32_t camp, uint8_t flag)
{
    Body b;
    b.U64(id).U32(camp);
    b.bytes.push_back(flag);
    // The 31 bytes behind the flag are not kept: filled so a copy of them would show.
    b.bytes.insert(b.bytes.end(), 31, 0xEE);
    return b.bytes;
}

// From the battle word to the formation places (the strength and what follows are the caller's).
inline Body StartBody(uint32_t code, uint32_t result, const std::vector<Fighter>& fighters,
                        const std::vector<std::vector<uint8_t>>& slots)
{
    Body b;
    b.U32(code).U32(result).U32(0xB0).U32(2).Raw(Participant(77, 1, 3)).Raw(Participant(900, 2, 0));
    b.U32(uint32_t(fighters.size()));
    for (const Fighter& f : fighters) {
        b.Raw(FighterBytes(f));
    }
    b.U32(uint32_t(slots.size()));
    for (const auto& s : slots) {
        b.Raw(s);
    }
    return b;
}

inline std::vector<uint8_t> Progress(uint32_t kind, uint32_t node, uint32_t stars, uint32_t word = 0)
{
    return Body().U32(word).Zeros(12).U32(kind).U32(node).U32(0).U32(stars).U32(0).bytes;
}

inline std::vector<uint8_t> Item(uint64_t id, uint32_t goods, uint32_t count)
{
    return Body().U64(id).U32(goods).U32(0xA1).U32(0xA2).U32(count).bytes;
}

inline std::vector<uint8_t> HeroBytes(uint64_t id, uint32_t level, uint32_t exp)
{
    return Body().U64(id).U32(100101).U64(id + 1000).U32(1).U32(1).U32(level).U32(exp).U32(0).U32(0).U32(0).bytes;
}

inline std::vector<uint8_t> Cooling(uint32_t type, int32_t seconds)
{
    return Body().Zeros(16).U32(type).U32(0).I32(seconds).Zeros(8).bytes;
}

class BattleFixture : public worldtest::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        PutTexts({ { 20000021, "Refused 21" }, { 20010001, "Refused 10001" }, { 20100276, "Goods" },
                   { 20100277, "Reset" } });
        PutGoods({ 601, 602, 603, 608, 4001 });
    }

    template <class T>
    T* Data()
    {
        return DynamicData::GetInstance()->GetData<T>();
    }

    // The player owns a hero at that level and experience.
    void Own(uint64_t id, uint32_t level, uint32_t exp)
    {
        const std::vector<uint8_t> bytes = HeroBytes(id, level, exp);
        HeroRecord record;
        std::memcpy(&record, bytes.data(), sizeof(record));
        Data<CharacterData>()->UpdateHero(record, 1, 0);
    }

    // Levels 1 to 5: the player needs 100 x level, a hero 10 x level.
    void PutLevels()
    {
        std::string xml = "<r>";
        for (int lv = 1; lv <= 5; ++lv) {
            xml += "<l lv=\"" + std::to_string(lv) + "\" exp=\"" + std::to_string(100 * lv) + "\" hero_exp=\"" +
                   std::to_string(10 * lv) + "\" strength_limit=\"100\"/>";
        }
        Feed<LevelExpConfig>("level_exp.xml", xml + "</r>");
    }

    // Node 10001 costs 6 strength, elite node 20001 costs 12.
    void PutNodes()
    {
        Feed<CopyConfig>("copy_node.xml", "<n><r id=\"10001\" node_class=\"1\" action=\"6\"/></n>");
        Feed<CopyConfig>("elite_copy_node.xml", "<n><r id=\"20001\" node_class=\"2\" action=\"12\"/></n>");
    }

    template <typename T>
    void Feed(const char* file, const std::string& xml)
    {
        cfgtest::Bytes bytes(xml);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<T>()->_ParseConfigFile(file, bytes.get(), bytes.size()))
            << file;
    }

    // The map scene with its battle layer, which the battle starts need before the formation.
    void MakeMapScene() { ASSERT_NE(nullptr, GameMapManager::GetInstance()->GetMapScene()); }

    std::vector<uint8_t> SentBody(uint16_t type, size_t count = 1)
    {
        const auto frames = Sent(type, count);
        return frames.size() >= count ? frames[count - 1].body : std::vector<uint8_t>();
    }
};

} // namespace battletest
