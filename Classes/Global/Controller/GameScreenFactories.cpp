/*
 * Maps a window name to a function that builds the factory for that window's screen. The caller
 * looks up a maker by name and then calls it with the layout file and window name; nothing is
 * created by the lookup itself. The table is constant and holds no state, so lookups can come in
 * any order and be repeated. The includes must declare every controller class named in the table.
 * Some of those classes, such as HeroTrialController and RankRuleController, have no include of
 * their own name here, so check the table before dropping an include that seems unused.
 */
#include "GameScreenFactories.h"

#include <cstring>

#include "AccountController.h"
#include "ArenaCharDetailController.h"
#include "ArenaController.h"
#include "ArenaFightRecordController.h"
#include "ArenaRankListController.h"
#include "BattleController.h"
#include "BroadcastController.h"
#include "ChatController.h"
#include "BackPackController.h"
#include "BattleController.h"
#include "BroadcastController.h"
#include "CombineBookPartsController.h"
#include "BuyTalentPointController.h"
#include "ActivityDungeonController.h"
#include "CommunicateController.h"
#include "CopyController.h"
#include "CreateCharacterController.h"
#include "DetailTipController.h"
#include "EntranceController.h"
#include "EquipController.h"
#include "EquipEnchantController.h"
#include "ExpController.h"
#include "FormationController.h"
#include "HeroDetailController.h"
#include "HeroListController.h"
#include "HeroStoneCopyController.h"
#include "ItemDetailController.h"
#include "LoadingController.h"
#include "LotteryController.h"
#include "MagicAwardController.h"
#include "MailController.h"
#include "MainController.h"
#include "MarioController.h"
#include "MessageBoxController.h"
#include "MidasController.h"
#include "NGDlgController.h"
#include "NetworkConnectionController.h"
#include "NoticeController.h"
#include "NpcTalkController.h"
#include "RechargeController.h"
#include "RankController.h"
#include "RankNewController.h"
#include "RewardExchangeController.h"
#include "RoleCenterController.h"
#include "RoleController.h"
#include "RuleController.h"
#include "SaleItemController.h"
#include "SelHeroController.h"
#include "RuneController.h"
#include "RuneRefreshController.h"
#include "SelectServerController.h"
#include "SettingController.h"
#include "ShowHeroController.h"
#include "ShowAwardController.h"
#include "StrengthBuyController.h"
#include "StoreController.h"
#include "StoreDetailController.h"
#include "SkillDetailController.h"
#include "ToastController.h"
#include "UpHeroClassController.h"
#include "TalentController.h"
#include "TalentRuleController.h"
#include "ToastController.h"
#include "UseExpItemController.h"
#include "WorldController.h"
#include "TaskController.h"
#include "TaskAwardController.h"
#include "ExpeditionCopyController.h"
#include "ExpeditionDifficultController.h"
#include "DaySignController.h"
#include "ActivityController.h"

using ember::brightwork::BWUIControllerFactory;
using ember::brightwork::BWUIControllerFactoryOf;

namespace {

// Each instantiation has the same signature whatever the controller class, which is what lets the
// table hold them all as plain function pointers. A class that is not a complete type here, or
// that does not suit BWUIControllerFactoryOf, fails at compile time when its row is added.
template <class C>
BWUIControllerFactory* Make(const char* layoutFile, const char* windowName)
{
    // Every call allocates a new factory that belongs to the caller.
    // GameControllerManager::RegisterControllerFactory takes it over only when it returns true;
    // after a false the caller still has to delete it.
    return new BWUIControllerFactoryOf<C>(layoutFile, windowName);
}

// Pairs a window with its maker. The row carries no layout file: that comes from the caller when
// the maker is called.
struct Landed
{
    // Used for matching only. The name the factory receives is the one passed to the maker, so the
    // caller should pass the same name it searched with.
    const char* windowName;
    GameScreenFactoryMaker maker;
};

// Row order has no effect on the result as long as each name appears once; with a repeated name
// the earlier row would win. The window name cannot be derived from the class name: EnchantWnd
// builds EquipEnchantController, ExchangeWnd builds RewardExchangeController, and
// Combine_Book_Part_Wnd is spelled with underscores. Copy the exact window name when adding a row,
// since a misspelt one compiles and simply is not found.
const Landed kLanded[] = {
    { "EntranceWnd", &Make<EntranceController> },
    { "SelectServerWnd", &Make<SelectServerController> },
    { "AccountWnd", &Make<AccountController> },
    { "NoticeWnd", &Make<NoticeController> },
    { "NGDlgWnd", &Make<NGDlgController> },
    { "ToastWnd", &Make<ToastController> },
    { "CommunicateWnd", &Make<CommunicateController> },
    { "MessageBoxWnd", &Make<MessageBoxController> },
    { "NetworkConnectionWnd", &Make<NetworkConnectionController> },
    { "DetailTipWnd", &Make<DetailTipController> },
    { "ShowAwardWnd", &Make<ShowAwardController> },
    { "RuleWnd", &Make<RuleController> },
    { "CreateCharacterWnd", &Make<CreateCharacterController> },
    { "LoadingWnd", &Make<LoadingController> },
    { "MainWnd", &Make<MainController> },
    { "NpcTalkWnd", &Make<NpcTalkController> },
    { "BroadcastWnd", &Make<BroadcastController> },
    { "RoleWnd", &Make<RoleController> },
    { "RoleCenterWnd", &Make<RoleCenterController> },
    { "MarioWnd", &Make<MarioController> },
    { "HeroListWnd", &Make<HeroListController> },
    { "FormationWnd", &Make<FormationController> },
    { "ShowHeroWnd", &Make<ShowHeroController> },
    { "CopyWnd", &Make<CopyController> },
    { "CavernsOfTimeWnd", &Make<CavernsOfTimeController> },
    { "HeroTrialWnd", &Make<HeroTrialController> },
    { "HeroStoneCopyWnd", &Make<HeroStoneCopyController> },
    { "WorldWnd", &Make<WorldController> },
    { "BattleWnd", &Make<BattleController> },
    { "LotteryWnd", &Make<LotteryController> },
    { "RechargeWnd", &Make<RechargeController> },
    { "MidasWnd", &Make<MidasController> },
    { "StrengthBuyWnd", &Make<StrengthBuyController> },
    { "TaskWnd", &Make<TaskController> },
    { "TaskAwardWnd", &Make<TaskAwardController> },
    { "ExpeditionCopyWnd", &Make<ExpeditionCopyController> },
    { "ExpeditionDifficultyWnd", &Make<ExpeditionDifficultController> },
    { "DaySignWnd", &Make<DaySignController> },
    { "ActivityWnd", &Make<ActivityController> },
    { "ArenaWnd", &Make<ArenaController> },
    { "ArenaCharDetailWnd", &Make<ArenaCharDetailController> },
    { "ArenaFightRecordWnd", &Make<ArenaFightRecordController> },
    { "ArenaRankListWnd", &Make<ArenaRankListController> },
    { "RankNewWnd", &Make<RankNewController> },
    { "RankWnd", &Make<RankController> },
    { "RankRuleWnd", &Make<RankRuleController> },
    { "RankPromoteWnd", &Make<RankPromoteController> },
    { "SettingWnd", &Make<SettingController> },
    { "ExchangeWnd", &Make<RewardExchangeController> },
    { "ChatWnd", &Make<ChatController> },
    { "StoreWnd", &Make<StoreController> },
    { "StoreDetailWnd", &Make<StoreDetailController> },
    { "BackPackWnd", &Make<BackPackController> },
    { "SaleItemWnd", &Make<SaleItemController> },
    { "ItemDetailWnd", &Make<ItemDetailController> },
    { "Combine_Book_Part_Wnd", &Make<CombineBookPartsController> },
    { "MagicAwardWnd", &Make<MagicAwardController> },
    { "MailWnd", &Make<MailController> },
    { "HeroDetailWnd", &Make<HeroDetailController> },
    { "UpHeroClassWnd", &Make<UpHeroClassController> },
    { "SkillDetailWnd", &Make<SkillDetailController> },
    { "SelHeroWnd", &Make<SelHeroController> },
    { "EquipWnd", &Make<EquipController> },
    { "EnchantWnd", &Make<EquipEnchantController> },
    { "RuneWnd", &Make<RuneController> },
    { "RuneRefreshWnd", &Make<RuneRefreshController> },
    { "TalentWnd", &Make<TalentController> },
    { "TalentRuleWnd", &Make<TalentRuleController> },
    { "BuyTalentPointWnd", &Make<BuyTalentPointController> },
    { "ExpWnd", &Make<ExpController> },
    { "UseExpItemWnd", &Make<UseExpItemController> },
};

} // namespace

GameScreenFactoryMaker FindGameScreenFactoryMaker(const char* windowName)
{
    // strcmp needs two real strings, so a null name is answered like an unknown one.
    if (!windowName) {
        return nullptr;
    }
    for (const Landed& row : kLanded) {
        // The match is exact and case-sensitive: "TaskWnd" passes 33 rows and stops at the 34th,
        // while "taskwnd" runs through the table and ends in null.
        if (!std::strcmp(row.windowName, windowName)) {
            return row.maker;
        }
    }
    // Callers must test for null before calling the result, because calling a null function
    // pointer is undefined.
    return nullptr;
}
