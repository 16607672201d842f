// The player's progress through the dungeon nodes as the game server last reported it: one record
// per normal node and one per elite node, the record count of the last list or result, and for each
// kind the record of the furthest node reached since the last logout. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "IData.h"

#pragma pack(push, 1)
// The 36-byte progress record, kept exactly as received.
struct CopyNodeProgress
{
    uint32_t words[4] = {};
    // 0 normal node, 1 elite node; other kinds are not kept.
    uint32_t kind = 0;
    uint32_t nodeId = 0;
    uint32_t word24 = 0;
    // 0: not passed.
    uint32_t stars = 0;
    uint32_t word32 = 0;
};
#pragma pack(pop)
static_assert(sizeof(CopyNodeProgress) == 36, "CopyNodeProgress is the 36-byte wire record");

class CopyInfoData : public IData
{
public:
    typedef std::map<uint32_t, CopyNodeProgress> ProgressMap;

    // A new node is inserted; a known one takes the record's words but keeps the higher stars.
    void UpdateNodeProgress(uint32_t nodeId, const CopyNodeProgress& record);
    void UpdateEliteNodeProgress(uint32_t nodeId, const CopyNodeProgress& record);
    // A copy, all zeros for a node without a record.
    CopyNodeProgress GetNodeProgress(uint32_t nodeId) const;
    CopyNodeProgress GetEliteNodeProgress(uint32_t nodeId) const;
    // The normal map decides when it holds the node; else the elite map; else false.
    bool IsNodePassed(uint32_t nodeId) const;
    // Whether the node before the first node of the elite node's section is passed; false without
    // the dungeon tables, the section or its first node.
    bool IsEliteSectionOpen(uint32_t eliteNodeId) const;

    void SetLatestNodeProgress(const CopyNodeProgress& record) { m_latestNormal = record; }
    const CopyNodeProgress& GetLatestNodeProgress() const { return m_latestNormal; }
    void SetLatestEliteNodeProgress(const CopyNodeProgress& record) { m_latestElite = record; }
    const CopyNodeProgress& GetLatestEliteNodeProgress() const { return m_latestElite; }
    void SetRecordCount(uint32_t count) { m_recordCount = count; }
    uint32_t GetRecordCount() const { return m_recordCount; }
    const ProgressMap& GetNodeProgresses() const { return m_normal; }
    const ProgressMap& GetEliteNodeProgresses() const { return m_elite; }

    // Both maps and the count; the latest records stay.
    void Clear();
    // Everything, the latest records included.
    void _Clear() override;

private:
    static void Update(ProgressMap& map, uint32_t nodeId, const CopyNodeProgress& record);
    static CopyNodeProgress Find(const ProgressMap& map, uint32_t nodeId);

    uint32_t m_recordCount = 0;
    ProgressMap m_normal;
    ProgressMap m_elite;
    CopyNodeProgress m_latestNormal;
    CopyNodeProgress m_latestElite;
};
