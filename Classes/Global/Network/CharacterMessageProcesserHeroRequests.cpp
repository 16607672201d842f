// The hero requests of the character processer (type 7000): recruit, star and class up with their
// upgrade snapshots, wearing equipment, skill levels, skill points and the enchant screen's buffer.
#include "CharacterMessageProcesser.h"

#include <cstring>

#include "ByteBuffer.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "Hero.h"
#include "Network.h"
#include "WireBody.h"

namespace {

// The single way out for hero requests: each body, built here or in the enchant screen, leaves
// under type 7000 with its operation code in the first four bytes.
bool SendHero(const uint8_t* body, int32_t size)
{
    return SendMessageEx(CharacterMessageProcesser::kHeroRequestType, body, size);
}

void Append(CharacterData::AttributeList& list, const Hero::AttributePair* pair)
{
    if (pair) {
        list.push_back(*pair);
    }
}

// Empties both snapshots and fills "before" from the hero: pairs 3 and 4, then the star's 8 or the
// class's 5 only when pair 4 exists, then 6, and the record's first 40 bytes. False without it.
bool TakeSnapshot(uint64_t heroId, bool star)
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!character) {
        return false;
    }
    // All four parts are emptied before the hero is looked up, so an unknown hero leaves no values
    // of an earlier upgrade behind. "After" stays empty until the reply to this upgrade fills it.
    character->GetUpgradeOldAttrs().clear();
    character->GetUpgradeNewAttrs().clear();
    std::memset(character->GetUpgradeOldStats(), 0, sizeof(CharacterData::StatsBlock));
    std::memset(character->GetUpgradeNewStats(), 0, sizeof(CharacterData::StatsBlock));
    const Hero* hero = character->GetHero(heroId);
    if (!hero) {
        return false;
    }
    CharacterData::AttributeList& before = character->GetUpgradeOldAttrs();
    Append(before, hero->GetAttribute3());
    Append(before, hero->GetAttribute4());
    if (hero->GetAttribute4()) {
        Append(before, star ? hero->GetAttribute8() : hero->GetAttribute5());
    }
    Append(before, hero->GetAttribute6());
    std::memcpy(character->GetUpgradeOldStats(), &hero->GetHeroRecord(), sizeof(CharacterData::StatsBlock));
    return true;
}

bool SendHeroId(uint32_t code, uint64_t heroId)
{
    // Code at offset 0 and the 64-bit id at offset 4, packed without padding, which makes 12
    // bytes.
    uint8_t body[12] = {};
    PutU32(body, 0, code);
    PutU64(body, 4, heroId);
    return SendHero(body, sizeof(body));
}

} // namespace

bool CharacterMessageProcesser::RequestRecruitHero(uint32_t heroConfigId)
{
    if (heroConfigId == 0) {
        return false;
    }
    uint8_t body[8] = {};
    PutU32(body, 0, kOpRecruitHero);
    PutU32(body, 4, heroConfigId);
    return SendHero(body, sizeof(body));
}

bool CharacterMessageProcesser::RequestHeroStarUp(uint64_t heroId)
{
    // Id 0 is refused before the snapshot is touched. The snapshot must be taken before sending,
    // because the reply overwrites the hero's values. The window follows only when both checks
    // pass, so a refused call shows none.
    if (heroId == 0 || !TakeSnapshot(heroId, true)) {
        return false;
    }
    ShowCommunicateWindow(kStarUpWaitMode, 30.0f);
    return SendHeroId(kOpHeroStarUp, heroId);
}

bool CharacterMessageProcesser::RequestHeroClassUp(uint64_t heroId)
{
    // The reply hides this window by the same mode number, so request and handler must keep using
    // the same constant.
    ShowCommunicateWindow(kClassUpWaitMode, 30.0f);
    if (heroId == 0 || !TakeSnapshot(heroId, false)) {
        return false;
    }
    return SendHeroId(kOpHeroClassUp, heroId);
}

// Sends hero and position as given, without checking for 0 and without a waiting window.
bool CharacterMessageProcesser::RequestWearEquip(uint64_t heroId, uint32_t position)
{
    uint8_t body[16] = {};
    PutU32(body, 0, kOpWearEquip);
    PutU64(body, 4, heroId);
    PutU32(body, 12, position);
    return SendHero(body, sizeof(body));
}

bool CharacterMessageProcesser::RequestHeroSkillUp(uint64_t heroId, uint32_t skillId)
{
    // Both ids are checked before the window opens, so a call that sends nothing does not block
    // the player.
    if (heroId == 0 || skillId == 0) {
        return false;
    }
    ShowCommunicateWindow(kSkillUpWaitMode, 30.0f);
    uint8_t body[16] = {};
    PutU32(body, 0, kOpHeroSkillUp);
    PutU64(body, 4, heroId);
    PutU32(body, 12, skillId);
    return SendHero(body, sizeof(body));
}

bool CharacterMessageProcesser::RequestBuySkillPoints()
{
    ShowCommunicateWindow(kBuySkillPointsWaitMode, 30.0f);
    // The body is the operation code alone; the amount bought and its price are known only from
    // the balances in the reply.
    uint8_t body[4] = {};
    PutU32(body, 0, kOpBuySkillPoints);
    return SendHero(body, sizeof(body));
}

bool CharacterMessageProcesser::SendHeroRequest(const ByteBuffer& buffer)
{
    // A buffer without storage or content is refused. Beyond that its bytes are not inspected, so
    // the caller must have written the operation code and fields already.
    if (!buffer.GetBuffer() || buffer.GetLength() <= 0) {
        return false;
    }
    return SendHero(buffer.GetBuffer(), buffer.GetLength());
}
