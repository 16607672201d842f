/*
 * Sends the lottery's info and draw requests and applies the replies. Send opens a wait window
 * that OnLotteryMessage closes before it picks a handler by the operation word. A draw reply is
 * the large case: its six lists are read in wire order first, then spread over the actor, the
 * lottery controller, the backpack, the heroes, the runes and the coolings in a different order.
 * Count messages touch only the leading actor.
 */
#include "LotteryMessageProcesser.h"

#include <string>
#include <vector>

#include "Analytics.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroRecords.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "LotteryController.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "RuneData.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

const char* const kWindow = "LotteryWnd";

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

// The controller manager makes the lottery screen's controller on demand, so a draw's reply always
// has it to land on; a run without the manager has none.
LotteryController* Lottery()
{
    if (!GameControllerManager::HasInstance()) {
        return nullptr;
    }
    return dynamic_cast<LotteryController*>(GameControllerManager::GetInstance()->GetController(kWindow));
}

bool Send(const uint8_t* body, int32_t size)
{
    ShowCommunicateWindow(LotteryMessageProcesser::kWaitMode, 30.0f);
    return SendMessageEx(LotteryMessageProcesser::kRequestType, body, size);
}

// Reads a count and then that many records, capped by what the body can hold. sizeof(T) serves as
// the wire size, so a padded or extended T would shift everything read after it.
template <class T>
void ReadList(CBufferResolve& body, std::vector<T>& out)
{
    out.resize(body.CapCount(body.ReadU32(), sizeof(T)));
    for (T& record : out) {
        body.ReadRecord(record);
    }
}

struct Prize
{
    uint32_t words[4] = {};
};
static_assert(sizeof(Prize) == LotteryMessageProcesser::kPrizeSize, "a prize is four words");

// The reply carries the new gold total, not the price, so the cost is the old total minus the new
// one: 1000 held and 900 in the reply report 100 spent. SetGold must therefore come last.
// Subtracting as doubles gives a negative number instead of wrapping if the total rose. Without a
// language config the item name is empty.
void ReportGoldDraw(LeadingActor& actor, uint32_t textId, uint32_t money)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string item = language ? language->GetFormatString(textId) : std::string();
    AnalyticsBuy(item.c_str(), 1, static_cast<double>(actor.GetGold()) - static_cast<double>(money));
    actor.SetGold(money);
}

} // namespace

bool LotteryMessageProcesser::RequestLotteryInfo()
{
    uint8_t body[4] = {};
    PutU32(body, 0, kOpInfo);
    return Send(body, sizeof(body));
}

// The kind travels at offset 4 behind the operation word. The reply carries a kind too, which
// decides whether its money word is silver or gold.
bool LotteryMessageProcesser::RequestLottery(uint32_t kind)
{
    uint8_t body[8] = {};
    PutU32(body, 0, kOpDraw);
    PutU32(body, 4, kind);
    return Send(body, sizeof(body));
}

void LotteryMessageProcesser::OnLotteryMessage(CBufferResolve& body)
{
    HideCommunicateWindow(kWaitMode);
    switch (body.ReadU32()) {
    case kOpInfoDone: OnLotteryInfo(body); break;
    case kOpDrawDone: OnLotteryResult(body); break;
    case kOpCounts: OnLotteryCounts(body); break;
    default: break;
    }
}

void LotteryMessageProcesser::OnLotteryInfo(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // Unlike a draw's reply, this one is dropped when the lottery screen is not open; nothing else
    // here stores the prices.
    auto* lottery = GameControllerManager::GetOpened<LotteryController>(kWindow);
    if (!lottery) {
        return;
    }
    // Read one by one into an array because C++ leaves the evaluation order of call arguments
    // open; four reads inside the SetPrices call could land in the wrong places.
    uint32_t prices[4] = {};
    for (uint32_t& price : prices) {
        price = body.ReadU32();
    }
    const uint32_t a = body.ReadU32();
    const uint32_t b = body.ReadU32();
    lottery->SetPrices(prices[0], prices[1], prices[2], prices[3]);
    lottery->SetFreeDraws(a, b);
    BWNotificationCenter::GetInstance()->PostNotification("on_lottery_info_changed");
}

void LotteryMessageProcesser::OnLotteryResult(CBufferResolve& body)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t kind = body.ReadU32();
    const uint32_t count = body.ReadU32();
    const uint32_t money = body.ReadU32();
    const uint32_t a = body.ReadU32();
    const uint32_t b = body.ReadU32();
    // The cooling list comes first but is applied last: every list is read before any is applied.
    std::vector<CoolingEntry> coolings;
    std::vector<Prize> prizes;
    std::vector<BackPackItem> items;
    std::vector<HeroRecord> heroes;
    std::vector<HeroSkillEntry> skills;
    std::vector<RuneRecord> runes;
    // The order of these six calls is the wire format: each list begins where the previous one
    // ends, so swapping two would misread both and all that follow.
    ReadList(body, coolings);
    ReadList(body, prizes);
    ReadList(body, items);
    ReadList(body, heroes);
    ReadList(body, skills);
    ReadList(body, runes);

    actor->SetLotteryCount(int(kind), count);
    LotteryController* lottery = Lottery();
    if (lottery) {
        lottery->SetLastKind(kind);
        std::vector<LotteryAward> awards;
        for (const Prize& prize : prizes) {
            awards.push_back(LotteryAward{ prize.words[0], prize.words[1], prize.words[2], prize.words[3] });
        }
        lottery->ShowResult(awards);
    }
    // The money word is a new total whose currency depends on the kind: silver for 1 and 2, gold
    // for 3 and 4. Any other kind leaves both unchanged.
    switch (kind) {
    case 1:
    case 2: actor->SetSilver(money); break;
    case 3:
        if (lottery) {
            lottery->UpdateTenDrawHint(3);
        }
        ReportGoldDraw(*actor, kGoldDrawText, money);
        break;
    case 4: ReportGoldDraw(*actor, kGoldTenDrawText, money); break;
    default: break;
    }
    BWNotificationCenter::GetInstance()->PostNotification("on_lottery_res_changed");
    if (BackPackData* backpack = Data<BackPackData>()) {
        for (const BackPackItem& item : items) {
            backpack->UpdateItem(item);
        }
    }
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // Heroes go in before skills, because a skill entry may belong to a hero that this same draw
    // brought.
    for (const HeroRecord& hero : heroes) {
        character->UpdateHero(hero, 1, 1);
    }
    for (const HeroSkillEntry& skill : skills) {
        character->UpdateHeroSkill(skill);
    }
    // A drawn hero was computed before its skills arrived; its passive ones add to its attributes.
    if (!skills.empty()) {
        character->RecalculateHeroes();
    }
    RuneData* runeData = Data<RuneData>();
    if (!runeData) {
        return;
    }
    for (const RuneRecord& rune : runes) {
        runeData->UpdateRune(rune);
    }
    if (lottery) {
        lottery->SetFreeDraws(a, b);
    }
    CoolingData* cooling = Data<CoolingData>();
    if (!cooling) {
        return;
    }
    for (const CoolingEntry& entry : coolings) {
        cooling->UpdateCooling(entry);
    }
    // Comes after both SetFreeDraws and the cooling updates, so the refresh works from the new
    // values of each.
    if (lottery) {
        lottery->RefreshFreeDraws();
    }
}

void LotteryMessageProcesser::OnLotteryCounts(CBufferResolve& body)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return;
    }
    // Each entry is a kind and a count, 8 bytes together, which caps how many can be read.
    const uint32_t n = body.CapCount(body.ReadU32(), 8);
    for (uint32_t i = 0; i < n; ++i) {
        // The kind gets its own statement so that it is read before the count; two reads within
        // one call would have no fixed order.
        const uint32_t kind = body.ReadU32();
        actor->SetLotteryCount(int(kind), body.ReadU32());
    }
}

void MsgLotteryOperateResult::Process()
{
    LotteryMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<LotteryMessageProcesser>();
    if (!processer) {
        return;
    }
    // The handler reads through a local resolver object set to this message's body.
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnLotteryMessage(body);
}
