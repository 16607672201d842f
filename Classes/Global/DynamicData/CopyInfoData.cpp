/*
 * Merges node records into a normal and an elite map through one shared pair of static helpers, so
 * both kinds follow the same rules. The pass checks read stars back from these maps, and the
 * section check joins them with the dungeon tables.
 */
#include "CopyInfoData.h"

#include "CopyConfig.h"
#include "GameConfig.h"

void CopyInfoData::Update(ProgressMap& map, uint32_t nodeId, const CopyNodeProgress& record)
{
    auto found = map.find(nodeId);
    if (found == map.end()) {
        map.emplace(nodeId, record);
        return;
    }
    // Taken before the assignment below overwrites the stored stars: 3 stored and 1 received
    // leaves 3, with every other word from the new record.
    const uint32_t stars = found->second.stars > record.stars ? found->second.stars : record.stars;
    found->second = record;
    found->second.stars = stars;
}

CopyNodeProgress CopyInfoData::Find(const ProgressMap& map, uint32_t nodeId)
{
    auto found = map.find(nodeId);
    return found != map.end() ? found->second : CopyNodeProgress();
}

void CopyInfoData::UpdateNodeProgress(uint32_t nodeId, const CopyNodeProgress& record)
{
    Update(m_normal, nodeId, record);
}

void CopyInfoData::UpdateEliteNodeProgress(uint32_t nodeId, const CopyNodeProgress& record)
{
    Update(m_elite, nodeId, record);
}

CopyNodeProgress CopyInfoData::GetNodeProgress(uint32_t nodeId) const
{
    return Find(m_normal, nodeId);
}

CopyNodeProgress CopyInfoData::GetEliteNodeProgress(uint32_t nodeId) const
{
    return Find(m_elite, nodeId);
}

bool CopyInfoData::IsNodePassed(uint32_t nodeId) const
{
    auto normal = m_normal.find(nodeId);
    // A normal record with 0 stars answers false here, even if the elite map has stars for the
    // same id.
    if (normal != m_normal.end()) {
        return normal->second.stars != 0;
    }
    auto elite = m_elite.find(nodeId);
    return elite != m_elite.end() && elite->second.stars != 0;
}

bool CopyInfoData::IsEliteSectionOpen(uint32_t eliteNodeId) const
{
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    if (!copies) {
        return false;
    }
    const CopySectionRow* section = copies->GetCopySection(copies->GetNodeSection(eliteNodeId, 1));
    if (!section) {
        return false;
    }
    // Path: elite node to section, to the section's begin_copy, to that node's super_copy_node,
    // whose stars decide.
    const CopyNodeRow* first = copies->GetEliteCopyNode(section->begin_copy);
    return first && IsNodePassed(first->super_copy_node);
}

void CopyInfoData::Clear()
{
    m_normal.clear();
    m_elite.clear();
    m_recordCount = 0;
}

void CopyInfoData::_Clear()
{
    // Clear leaves the latest records alone, so they are reset here.
    Clear();
    m_latestNormal = CopyNodeProgress();
    m_latestElite = CopyNodeProgress();
}
