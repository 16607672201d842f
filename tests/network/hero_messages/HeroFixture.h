// The talent, rune and lottery messages against the game-server peer: the battle fixture's bodies
// (hero records, items, cool-downs), talent and rune records, the analytics lines written, and the
// notifications counted by name.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../battle_messages/BattleFixture.h"
#include "Analytics.h"
#include "EMFileUtils.h"
#include "HeroConfig.h"
#include "MessageProcesserManager.h"
#include "RuneData.h"
#include "TalentData.h"

namespace herotest {

using roadtest::Body;
using battletest::HeroBytes;
using battletest::Item;
using battletest::Cooling;

// A record of 28 bytes: id, talent id, a fixed 64-bit marker, level and points. The marker keeps a
// misplaced read from passing as a plausible level.
inline std::vector<uint8_t> Talent(uint64_t id, uint32_t talentId, uint32_t level, uint32_t points)
{
    return Body().U64(id).U32(talentId).U64(0xABCDull).U32(level).U32(points).bytes;
}

// Writes the position before the hero id, with a zero 64-bit word between them; the fields after
// the rune id are all zero, 28 bytes in total.
inline std::vector<uint8_t> Rune(uint64_t id, uint32_t position, uint64_t heroId, uint32_t runeId)
{
    return Body().U64(id).U32(position).U64(0).U64(heroId).U32(runeId).U32(0).U32(0).U32(0).Zeros(16).bytes;
}

// A counted list of records.
inline Body& List(Body& b, const std::vector<std::vector<uint8_t>>& records)
{
    // Writes the count even for an empty list. The reference returned is to the caller's own body,
    // so calls can be chained but the body has to outlive them.
    b.U32(uint32_t(records.size()));
    for (const auto& r : records) {
        b.Raw(r);
    }
    return b;
}

// The manager's registered instance is used, so T has to be a type it holds.
template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// Adds talent, rune and analytics helpers to the battle fixture, whose own helpers stay available
// to the tests.
class HeroFixture : public battletest::BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        // Lines left by an earlier test would otherwise be counted as this one's. A file that
        // isn't there yet is no error, so the result is ignored.
        std::remove(AnalyticsPath().c_str());
        PutTexts({ { 20100282, "TalentPoint" }, { 20100283, "RuneRefresh" }, { 20100274, "GoldDraw" },
                   { 20100275, "GoldTenDraw" }, { 20091003, "Refused 91003" } });
    }

    // Heroes 100101 (type 1) and 100201 (type 2) with stars 1 and 2, so pairs follow level and star.
    void PutHeroTables()
    {
        Feed<HeroConfig>("hero.xml",
                         "<root><h hero_id=\"100101\" name=\"Ash\" view_id=\"12\" type=\"1\" initial_power=\"10\""
                         " initial_agility=\"20\" initial_wit=\"30\" life_growup=\"2\" allow_recruit=\"3\""
                         " hero_se=\"ash.mp3\"/>"
                         "<h hero_id=\"100201\" name=\"Birch\" view_id=\"13\" type=\"2\" initial_power=\"5\""
                         " initial_agility=\"8\" initial_wit=\"9\" life_growup=\"1\" allow_recruit=\"2\"/></root>");
        // Hero 100101 has a different growth for each attribute and star, such as 1.5, 2.5 and 4
        // at star 1, so a mixed-up column or row changes the result.
        Feed<HeroConfig>("hero_star.xml",
                         "<root><s hero_id=\"100101\" star=\"1\" grow_pow=\"1.5\" grow_agi=\"2.5\" grow_wit=\"4\"/>"
                         "<s hero_id=\"100101\" star=\"2\" grow_pow=\"2\" grow_agi=\"3\" grow_wit=\"5\"/>"
                         "<s hero_id=\"100201\" star=\"1\" grow_pow=\"1\" grow_agi=\"1\" grow_wit=\"1\"/>"
                         "<s hero_id=\"100201\" star=\"2\" grow_pow=\"3\" grow_agi=\"3\" grow_wit=\"3\"/></root>");
    }

    static std::string AnalyticsPath()
    {
        return AnalyticsFilePath();
    }

    std::vector<std::string> AnalyticsLines()
    {
        std::ifstream in(AnalyticsPath());
        std::vector<std::string> lines;
        // If nothing has been written the file can't be opened, the first getline fails and the
        // list is empty. Blank lines are kept, so they count too.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Compares by exact name and ignores the order in which notifications came.
    int Posted(const std::string& name)
    {
        const auto names = notes.Names();
        return int(std::count(names.begin(), names.end(), name));
    }
};

} // namespace herotest
