/*
 * Decodes the packed arena player rows and carries the steps that several arena screens have in
 * common. A challenge passes through two of them in order: MayChallenge checks the locally held
 * data and reports a refusal, then OpenChallengeFormation hands the opponent to the formation
 * screen without repeating those checks. The confirm box target turns a confirmed answer into a
 * processer request or opens the recharge screen.
 */
#include "ArenaCommon.h"

#include <cstring>

#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIController.h"
#include "BWUIWidget.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "EMTextureCache.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;

// The view borrows the row's bytes, so the row must outlive it. There is no range check: `at` + 8
// must stay within the row.
uint64_t ArenaTargetView::U64(size_t at) const
{
    uint64_t v;
    std::memcpy(&v, bytes + at, 8);
    return v;
}

uint32_t ArenaTargetView::U32(size_t at) const
{
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
}

// The result is a copy and stays valid after the row is gone.
std::string ArenaTargetView::Text(size_t at, size_t room) const
{
    const char* text = reinterpret_cast<const char*>(bytes + at);
    return std::string(text, strnlen(text, room));
}

namespace arena {

namespace {

const char* const kHeroHeads[kHeroHeadCount] = {
    "hero_head_baihu.png",   "hero_head_bainiu.png",   "hero_head_chen.png",    "hero_head_chenmo.png",
    "hero_head_difa.png",    "hero_head_dp.png",       "hero_head_fatiao.png",  "hero_head_feilong.png",
    "hero_head_fenghuan.png", "hero_head_fengxing.png", "hero_head_fuwang.png", "hero_head_ghoul.png.png",
    "hero_head_gugong.png",  "hero_head_haiming.png",  "hero_head_jumo.png",    "hero_head_kaer.png",
    "hero_head_lanmao.png",  "hero_head_laolu.png",    "hero_head_laoniu.png",  "hero_head_laoshu.png",
    "hero_head_liulang.png", "hero_head_longqi.png",   "hero_head_mami.png",    "hero_head_meidusa.png",
    "hero_head_mengma.png",
};

} // namespace

ArenaMessageProcesser* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<ArenaMessageProcesser>();
}

void SetLooks(ember::brightwork::BWUIWidget* widget, const char* file)
{
    if (!widget || !file) {
        return;
    }
    for (int look = 0; look < 3; ++look) {
        widget->SetSingleSpriteImage(file, look);
    }
}

const char* HeroHead(int index)
{
    // The remainder keeps the sign of the index in C++, so negative results are moved up by 25: 27
    // gives 2, and -1 gives -1 and then 24.
    const int at = index % kHeroHeadCount;
    return kHeroHeads[at < 0 ? at + kHeroHeadCount : at];
}

bool MayChallenge()
{
    ArenaData* data = DynamicData::GetInstance()->GetData<ArenaData>();
    if (!data) {
        return false;
    }
    // Tested before the cool-down, so a player with no challenges left and a running cool-down
    // sees one message, 80003.
    if (data->GetRemainChallengeTimes() == 0) {
        ShowErrorCode(80003);
        return false;
    }
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return false;
    }
    const CoolingEntry* entry = cooling->GetCooling(kCoolingType, kCoolingId);
    if (!entry || entry->secondsLeft > 0) {
        ShowErrorCode(82001);
        return false;
    }
    return true;
}

bool OpenChallengeFormation(int openControllerType, uint64_t opponentId, uint64_t recordId)
{
    BWUIController* formation = GameControllerManager::GetInstance()->GetController("FormationWnd");
    // An active formation screen keeps its own bundle; replacing it here would change the data
    // under a screen in use.
    if (!formation || formation->IsActive()) {
        return false;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("formation_type", kChallengeFormation);
    bundle->PutInt32("open_controller_id", openControllerType);
    bundle->PutUInt64("challenge_db_id", opponentId);
    // For a plain challenge the key is left out and not stored as 0.
    if (recordId != 0) {
        bundle->PutUInt64("record_db_id", recordId);
    }
    // The bundle goes in before Open, so that it is there when the screen's opening code reads it.
    formation->SetBundle(bundle);
    return formation->Open(0);
}

void DropUnusedTextures()
{
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

} // namespace arena

ArenaConfirm* ArenaConfirm::GetShared()
{
    // Created at the first call and not deleted here, so a box may keep the plain pointer for as
    // long as it is shown.
    static ArenaConfirm* shared = new ArenaConfirm();
    return shared;
}

void ArenaConfirm::OnBuyConfirmed(int, int button, const char*, ember::EMObject*)
{
    // Button 0 is the confirming one; any other answer sends nothing.
    if (button != 0) {
        return;
    }
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        processer->BuyChallenges();
    }
}

void ArenaConfirm::OnRechargeConfirmed(int, int button, const char*, ember::EMObject*)
{
    if (button == 0) {
        GameControllerManager::GetInstance()->OpenControllerWithEffect("RechargeWnd", 1, nullptr);
    }
}

void ArenaConfirm::OnClearConfirmed(int, int button, const char*, ember::EMObject*)
{
    if (button != 0) {
        return;
    }
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        processer->ClearCoolDown();
    }
}
