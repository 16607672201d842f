// The arena's side of the protocol: requests under type 14001 (info, purchases, fights, the
// defence formation, rank list, fight records, opponents, opponent detail, the fight's result) and
// the replies under 14002, applied to the arena, battle, formation, cooling and backpack data and
// the leading actor's gold, each posting the notification the arena screens listen to.
// It keeps only the hero entry copies of the last opponent detail, which the posted bundle points
// at. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "IMessageProcesser.h"

class CBufferResolve;
struct FormationSlot;

class ArenaMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 14001;
    static constexpr uint16_t kReplyType = 14002;
    static constexpr uint32_t kResultSuccess = 10000;
    // Waiting mode of the fight result's upload.
    static constexpr int kResultWaitMode = 14;
    // Room of the award text and of one of its lines, the terminating 0 included.
    static constexpr size_t kAwardTextRoom = 1000;
    static constexpr size_t kAwardLineRoom = 100;
    static constexpr size_t kHeroEntrySize = 16;

    ~ArenaMessageProcesser() override = default;

    // Five hero ids in place order from the slots (the id at 24 of each), 0 beyond them.
    static std::array<uint64_t, 5> MakeHeroIdList(const std::vector<FormationSlot>& slots);

    bool RequestArenaInfo();
    bool BuyChallenges();
    bool Challenge(uint64_t opponentId, const uint64_t heroIds[5]);
    bool RequestRankList();
    bool SaveDefenceFormation(const uint64_t heroIds[5]);
    bool ClearCoolDown();
    bool RequestFightRecords();
    bool ChangeTargets();
    bool RequestCharDetail(uint64_t characterId);
    bool SendBattleResult(uint64_t participantId, uint32_t stars);
    bool Revenge(uint64_t opponentId, uint64_t recordId, const uint64_t heroIds[5]);

    // The names the screens call.
    bool RequestAllInfo() { return RequestArenaInfo(); }
    bool RequestBuyChallengeTimes() { return BuyChallenges(); }
    bool RequestChallenge(uint64_t opponentId, const uint64_t heroIds[5]) { return Challenge(opponentId, heroIds); }
    bool RequestChangeTargets() { return ChangeTargets(); }
    bool RequestClearCoolTime() { return ClearCoolDown(); }
    bool RequestRevenge(uint64_t opponentId, uint64_t recordId, const uint64_t heroIds[5])
    {
        return Revenge(opponentId, recordId, heroIds);
    }
    bool RequestSaveDefence(const uint64_t heroIds[5]) { return SaveDefenceFormation(heroIds); }

    // Routes one 14002 body by its code; unknown codes are ignored.
    void OnArenaMessage(CBufferResolve& body);
    void OnArenaInfo(CBufferResolve& body);
    void OnChallengesBought(CBufferResolve& body);
    void OnFightStart(CBufferResolve& body);
    void OnRankList(CBufferResolve& body);
    void OnDefenceSaved(CBufferResolve& body);
    void OnCoolDownCleared(CBufferResolve& body);
    void OnFightRecords(CBufferResolve& body);
    void OnNewTargets(CBufferResolve& body);
    void OnCharDetail(CBufferResolve& body);
    void OnBattleResult(CBufferResolve& body);
    void OnRedPoint(CBufferResolve& body);

    // The award text of 14004 from its (goods id, count) pairs: a line per known goods, numbered by
    // its place in the list; a line over its room is left out like an unknown goods, and the text
    // stops before a line that would pass its room.
    static std::string BuildAwardText(const std::vector<std::pair<uint32_t, uint32_t>>& awards);

    size_t GetHeldHeroCopies() const { return m_heroCopies.size(); }

private:
    // The hero entries the last opponent detail's bundle points at; replaced by the next one.
    std::vector<std::array<uint8_t, kHeroEntrySize>> m_heroCopies;
};
