// The player's expedition as the game server last reported it: the opponent of every fight node and
// difficulty with its state and its fighters' remaining hit points and mana, the two expedition
// figures, the coin figure and blocks of the last awards shown and the items the last award brought.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
// Hit points and mana in ten-thousandths of the maximum (10000 = full).
struct ExpeditionHeroState
{
    uint64_t id = 0;
    uint32_t hp = 0;
    uint32_t mana = 0;
};
#pragma pack(pop)
static_assert(sizeof(ExpeditionHeroState) == 16, "ExpeditionHeroState is the 16-byte wire record");

struct ExpeditionEnemyInfo
{
    uint32_t nodeId = 0;
    // 1 to 3.
    uint32_t difficulty = 0;
    uint32_t words[3] = {};
    // 1 and 2: an award node behind it may be opened.
    uint32_t state = 0;
    uint32_t heroCount = 0;
    std::string firstText;
    std::string secondText;
    std::vector<ExpeditionHeroState> heroes;
};

// One award entry: goods id and count gained.
struct ExpeditionCopyNode
{
    uint32_t goodsId = 0;
    int32_t count = 0;
};

class ExpeditionCopyInfoData : public IData
{
public:
    static constexpr int kAwardWords = 11;

    void ClearEnemies() { m_enemies.clear(); }
    void AddEnemy(const ExpeditionEnemyInfo& record) { m_enemies.push_back(record); }
    // A copy of the first opponent with that node and difficulty; an empty record (state 0) else.
    ExpeditionEnemyInfo GetEnemy(uint32_t nodeId, uint32_t difficulty) const;
    // The stored opponent, for the handlers that change it; null when none matches.
    ExpeditionEnemyInfo* FindEnemy(uint32_t nodeId, uint32_t difficulty);
    const std::vector<ExpeditionEnemyInfo>& GetEnemies() const { return m_enemies; }

    void SetFirstFigure(uint32_t value) { m_firstFigure = value; }
    uint32_t GetFirstFigure() const { return m_firstFigure; }
    void SetSilverGained(int32_t value) { m_silverGained = value; }
    int32_t GetSilverGained() const { return m_silverGained; }
    void SetSecondFigure(uint32_t value) { m_secondFigure = value; }
    uint32_t GetSecondFigure() const { return m_secondFigure; }
    void SetCoinFigure(uint32_t value) { m_coinFigure = value; }
    uint32_t GetCoinFigure() const { return m_coinFigure; }
    uint32_t* GetFirstAward() { return m_firstAward; }
    const uint32_t* GetFirstAward() const { return m_firstAward; }
    uint32_t* GetSecondAward() { return m_secondAward; }
    const uint32_t* GetSecondAward() const { return m_secondAward; }
    std::vector<ExpeditionCopyNode>& GetAwardItems() { return m_awardItems; }
    const std::vector<ExpeditionCopyNode>& GetAwardItems() const { return m_awardItems; }

    // The expedition screens' names of the figures and award blocks: the first figure is the furthest
    // node passed, the second the score, the coin figure the gold box's price; the first block's words
    // 2 and 4 are the basic and 7 to 9 the special awards (goods ids), the second block's words (2, 3),
    // (4, 5) and (10, 11) the gold box's (goods id, count) pairs, counting words from 1.
    uint32_t GetProgressNode() const { return m_firstFigure; }
    uint32_t GetScore() const { return m_secondFigure; }
    uint32_t GetGoldBoxPrice() const { return m_coinFigure; }
    // Basic 1 and 2, then special 1 to 3.
    std::vector<uint32_t> GetBoxAwardItems() const
    {
        return { m_firstAward[1], m_firstAward[3], m_firstAward[6], m_firstAward[7], m_firstAward[8] };
    }
    std::vector<ExpeditionCopyNode> GetGoldBoxAwards() const
    {
        std::vector<ExpeditionCopyNode> pairs;
        for (int at : { 1, 3, 9 }) {
            ExpeditionCopyNode pair;
            pair.goodsId = m_secondAward[at];
            pair.count = static_cast<int32_t>(m_secondAward[at + 1]);
            pairs.push_back(pair);
        }
        return pairs;
    }
    const std::vector<ExpeditionCopyNode>& GetAwardList() const { return m_awardItems; }

    void _Clear() override;

private:
    uint32_t m_firstFigure = 0;
    int32_t m_silverGained = 0;
    uint32_t m_secondFigure = 0;
    uint32_t m_coinFigure = 0;
    uint32_t m_firstAward[kAwardWords] = {};
    uint32_t m_secondAward[kAwardWords] = {};
    std::vector<ExpeditionEnemyInfo> m_enemies;
    std::vector<ExpeditionCopyNode> m_awardItems;
};
