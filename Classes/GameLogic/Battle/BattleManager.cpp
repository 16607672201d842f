/*
 * Starts a dungeon run, builds its table of wave maps and steps through it. EnterCopy checks the
 * request against the node's row, stores the wave range and has BuildWaveMaps resolve the waves
 * before the map entry is requested. NextWave then advances m_currentWave and either posts a map
 * change or leaves. It relies on the range and table EnterCopy stored, so EnterCopy has to succeed
 * first.
 */
#include "BattleManager.h"

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CopyConfig.h"
#include "GameConfig.h"
#include "GameMapManager.h"
#include "MapMessageProcesser.h"
#include "MapScene.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;

namespace {

MapMessageProcesser* MapProcesser()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<MapMessageProcesser>();
}

bool IsEliteType(uint32_t battleType)
{
    return battleType == 101 || battleType == 102 || (battleType >= 201 && battleType <= 203);
}

} // namespace

BattleManager::~BattleManager()
{
    m_waveMaps.clear();
}

int BattleManager::CurrentMapType()
{
    // Having no map scene and standing on a map of type 0 both read as 0, which the entry methods
    // take as free to enter.
    if (!GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return 0;
    }
    return GameMapManager::GetInstance()->GetMapScene()->GetMapType();
}

int BattleManager::EnterPkMap()
{
    const int type = CurrentMapType();
    if (type != 0) {
        return type;
    }
    MapMessageProcesser* maps = MapProcesser();
    return maps ? maps->RequestEnterBattleMap("COPY_PK_MAP_ID") : 0;
}

int BattleManager::EnterCopy(uint32_t nodeId, uint32_t waveCount, uint32_t battleType, uint32_t copyKind)
{
    m_currentWave = 0;
    if (nodeId == 0 || waveCount == 0) {
        return 0;
    }
    const int type = CurrentMapType();
    if (type != 0) {
        return type;
    }
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    if (!copies) {
        return 0;
    }
    const CopyNodeRow* node = nullptr;
    // copyKind counts only for battle type 1; the elite types use the elite table whatever it
    // holds, and a type such as 4 is refused.
    if (IsEliteType(battleType) || (battleType == 1 && copyKind == 1)) {
        node = copies->GetEliteCopyNode(nodeId);
    } else if (battleType == 1) {
        node = copies->GetCopyNode(nodeId);
    } else {
        return 0;
    }
    if (!node) {
        BW_LOG_WARN("Copy Node %u Not Found.", nodeId);
        return 0;
    }
    // end_wave is compared with start_wave before the unsigned subtraction, which would otherwise
    // wrap. Waves 11 to 13 give 13 - 11 + 1 = 3, so only a waveCount of 3 passes.
    if (node->start_wave == 0 || node->end_wave < node->start_wave ||
        node->end_wave - node->start_wave + 1 != waveCount) {
        BW_LOG_WARN("Copy Node %u Waves %u-%u Do Not Match Count %u.", nodeId, node->start_wave, node->end_wave,
                    waveCount);
        return 0;
    }
    m_firstWave = node->start_wave;
    m_lastWave = node->end_wave;
    m_waveCount = waveCount;
    // Resolved before the request, so a node with a missing wave row sends no entry.
    if (!BuildWaveMaps() || m_waveMaps.empty()) {
        return 0;
    }
    MapMessageProcesser* maps = MapProcesser();
    return maps ? maps->RequestEnterBattleMap("COPY_COMMON_MAP_ID") : 0;
}

bool BattleManager::BuildWaveMaps()
{
    m_waveMaps.clear();
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    if (!copies) {
        return false;
    }
    for (uint32_t k = 0; k < m_waveCount; ++k) {
        const CopyWaveRow* wave = copies->GetCopyWave(m_firstWave + k);
        // The waves already stored stay in the table on this return, so the caller must heed the
        // result.
        if (!wave) {
            BW_LOG_WARN("Copy Wave %u Not Found.", m_firstWave + k);
            return false;
        }
        m_waveMaps[m_firstWave + k] = static_cast<int32_t>(wave->map_id);
    }
    return true;
}

uint32_t BattleManager::GetCurrentWaveMapId() const
{
    // The index is an offset: first wave 11 and index 2 look up wave 13.
    auto it = m_waveMaps.find(m_firstWave + static_cast<uint32_t>(m_currentWave));
    return it == m_waveMaps.end() ? 0 : static_cast<uint32_t>(it->second);
}

void BattleManager::NextWave()
{
    ++m_currentWave;
    // With 3 waves the first two calls reach index 1 and 2 and change the map; the third reaches 3
    // and leaves.
    if (m_currentWave < 0 || static_cast<uint32_t>(m_currentWave) >= m_waveCount) {
        LeaveCopy();
        return;
    }
    const uint32_t mapId = GetCurrentWaveMapId();
    if (mapId == 0) {
        BW_LOG_WARN("Copy Wave %u Has No Map, Leaving.", m_firstWave + static_cast<uint32_t>(m_currentWave));
        LeaveCopy();
        return;
    }
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("bundle_key_map_id", static_cast<int32_t>(mapId));
    bundle->PutInt32("bundle_key_map_type", 3);
    bundle->PutInt32("bundle_key_map_enter_x", 0);
    bundle->PutInt32("bundle_key_map_enter_y", 0);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("replace_map", bundle);
}

void BattleManager::LeaveCopy()
{
    if (MapMessageProcesser* maps = MapProcesser()) {
        maps->RequestLeaveBattleMap();
    }
}
