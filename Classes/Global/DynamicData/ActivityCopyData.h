// The activity dungeons of the caverns of time and the hero trial as the game server last listed
// them: per dungeon its open state, background picture and difficulties. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

// One difficulty, from its 276-byte wire record.
struct ActivityCopyNode
{
    uint32_t word0 = 0;
    // 1 to 4.
    uint32_t difficulty = 0;
    uint32_t nodeId = 0;
    // The third is the player level needed to fight.
    uint32_t words[4] = {};
    uint32_t word268 = 0;
    uint32_t word272 = 0;
    std::string text;
    // The difficulty panel's picture.
    std::string picture;

    uint32_t GetLevelNeeded() const { return words[2]; }
};

struct ActivityCopyInfo
{
    // The battle type of its fights: 101, 102, 201, 202 or 203.
    uint32_t id = 0;
    // 1 open, 0 closed.
    uint32_t open = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    std::string picture;
    std::vector<ActivityCopyNode> nodes;
};

class ActivityCopyData : public IData
{
public:
    void Clear();
    void AddActivityCopy(const ActivityCopyInfo& record) { m_copies.push_back(record); }
    // The first dungeon with that id; a cleared record when there is none.
    ActivityCopyInfo GetActivityCopy(uint32_t id) const;

    void SetCount(uint32_t count) { m_count = count; }
    uint32_t GetCount() const { return m_count; }
    const std::vector<ActivityCopyInfo>& GetActivityCopies() const { return m_copies; }

    void _Clear() override { Clear(); }

private:
    uint32_t m_count = 0;
    std::vector<ActivityCopyInfo> m_copies;
};
