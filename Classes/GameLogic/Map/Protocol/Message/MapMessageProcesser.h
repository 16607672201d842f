// Map entry and the other players on the map: the enter and leave requests of the world code
// (1001, 1013, 1014, 8012, 8013) and the map pushes under type 1000 (the entry result, the map's
// characters, players entering, leaving, walking, changing their look or VIP level). Stateless.
// Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class MapMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kEnterMapType = 1001;
    static constexpr uint16_t kEnterMarketMapType = 1013;
    static constexpr uint16_t kLeaveMarketMapType = 1014;
    static constexpr uint16_t kEnterBattleMapType = 8012;
    static constexpr uint16_t kLeaveBattleMapType = 8013;
    static constexpr uint32_t kOpEnterMap = 1002;
    static constexpr uint32_t kOpMapCharacters = 1003;
    static constexpr uint32_t kOpPlayerEnter = 1004;
    static constexpr uint32_t kOpPlayerLeave = 1005;
    static constexpr uint32_t kOpPlayerMove = 1007;
    static constexpr uint32_t kOpViewIdChanged = 1008;
    static constexpr uint32_t kOpVipLevelChanged = 1011;
    static constexpr uint32_t kNpcRecordSize = 20;
    static constexpr uint32_t kPlayerRecordSize = 96;
    // The refusal toasts are language text 20000000 + 18 ... 21: results 2 (level too low), 3 (no
    // such map), 4 (already there) and any other.
    static constexpr uint32_t kRefusedText = 20000018;

    // Nothing without the map's record or its data file; a data file the resources lack shows
    // "Map Data Not Exist!" instead.
    bool RequestEnterMap(uint32_t mapId);
    bool RequestEnterMarketMap();
    bool RequestLeaveMarketMap();
    // 1 when 8012 was sent for the key's base-data map, else 0.
    int RequestEnterBattleMap(const char* baseDataKey);
    int EnterMapByKey(const char* baseDataKey) { return RequestEnterBattleMap(baseDataKey); }
    bool RequestLeaveBattleMap();

    void OnMapMessage(CBufferResolve& body);
    void OnEnterMap(CBufferResolve& body);
    void OnMapCharacters(CBufferResolve& body);
    void OnPlayerEnter(CBufferResolve& body);
    void OnPlayerLeave(CBufferResolve& body);
    void OnPlayerMove(CBufferResolve& body);
    void OnViewIdChanged(CBufferResolve& body);
    void OnVipLevelChanged(CBufferResolve& body);
};
