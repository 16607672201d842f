#include "GameScreenTable.h"

#include <cstring>

// Four screens do not follow the name rule: Enchant, CombineBookParts, Exchange and
// ExpeditionDifficulty.
const GameScreenRow kGameScreens[] = {
    { "Entrance.xml", "EntranceWnd", "EntranceControllerFactory", "EntranceController" },
    { "SelectServer.xml", "SelectServerWnd", "SelectServerControllerFactory", "SelectServerController" },
    { "Account.xml", "AccountWnd", "AccountControllerFactory", "AccountController" },
    { "Toast.xml", "ToastWnd", "ToastControllerFactory", "ToastController" },
    { "CreateCharacter.xml", "CreateCharacterWnd", "CreateCharacterControllerFactory", "CreateCharacterController" },
    { "Equip.xml", "EquipWnd", "EquipControllerFactory", "EquipController" },
    { "Main.xml", "MainWnd", "MainControllerFactory", "MainController" },
    { "Battle.xml", "BattleWnd", "BattleControllerFactory", "BattleController" },
    { "Communicate.xml", "CommunicateWnd", "CommunicateControllerFactory", "CommunicateController" },
    { "HeroList.xml", "HeroListWnd", "HeroListControllerFactory", "HeroListController" },
    { "HeroDetail.xml", "HeroDetailWnd", "HeroDetailControllerFactory", "HeroDetailController" },
    { "BackPack.xml", "BackPackWnd", "BackPackControllerFactory", "BackPackController" },
    { "Enchant.xml", "EnchantWnd", "EquipEnchantControllerFactory", "EquipEnchantController" },
    { "SaleItem.xml", "SaleItemWnd", "SaleItemControllerFactory", "SaleItemController" },
    { "ItemDetail.xml", "ItemDetailWnd", "ItemDetailControllerFactory", "ItemDetailController" },
    { "UseExpItem.xml", "UseExpItemWnd", "UseExpItemControllerFactory", "UseExpItemController" },
    { "CombineBookParts.xml", "Combine_Book_Part_Wnd", "CombineBookPartsControllerFactory", "CombineBookPartsController" },
    { "Copy.xml", "CopyWnd", "CopyControllerFactory", "CopyController" },
    { "SelHero.xml", "SelHeroWnd", "SelHeroControllerFactory", "SelHeroController" },
    { "Formation.xml", "FormationWnd", "FormationControllerFactory", "FormationController" },
    { "Loading.xml", "LoadingWnd", "LoadingControllerFactory", "LoadingController" },
    { "MessageBox.xml", "MessageBoxWnd", "MessageBoxControllerFactory", "MessageBoxController" },
    { "Store.xml", "StoreWnd", "StoreControllerFactory", "StoreController" },
    { "Task.xml", "TaskWnd", "TaskControllerFactory", "TaskController" },
    { "TaskAward.xml", "TaskAwardWnd", "TaskAwardControllerFactory", "TaskAwardController" },
    { "Lottery.xml", "LotteryWnd", "LotteryControllerFactory", "LotteryController" },
    { "DaySign.xml", "DaySignWnd", "DaySignControllerFactory", "DaySignController" },
    { "Talent.xml", "TalentWnd", "TalentControllerFactory", "TalentController" },
    { "Rune.xml", "RuneWnd", "RuneControllerFactory", "RuneController" },
    { "Recharge.xml", "RechargeWnd", "RechargeControllerFactory", "RechargeController" },
    { "HeroStoneCopy.xml", "HeroStoneCopyWnd", "HeroStoneCopyControllerFactory", "HeroStoneCopyController" },
    { "RuneRefresh.xml", "RuneRefreshWnd", "RuneRefreshControllerFactory", "RuneRefreshController" },
    { "Arena.xml", "ArenaWnd", "ArenaControllerFactory", "ArenaController" },
    { "Mario.xml", "MarioWnd", "MarioControllerFactory", "MarioController" },
    { "ArenaRankList.xml", "ArenaRankListWnd", "ArenaRankListControllerFactory", "ArenaRankListController" },
    { "ArenaFightRecord.xml", "ArenaFightRecordWnd", "ArenaFightRecordControllerFactory", "ArenaFightRecordController" },
    { "ArenaCharDetail.xml", "ArenaCharDetailWnd", "ArenaCharDetailControllerFactory", "ArenaCharDetailController" },
    { "NpcTalk.xml", "NpcTalkWnd", "NpcTalkControllerFactory", "NpcTalkController" },
    { "TalentRule.xml", "TalentRuleWnd", "TalentRuleControllerFactory", "TalentRuleController" },
    { "SkillDetail.xml", "SkillDetailWnd", "SkillDetailControllerFactory", "SkillDetailController" },
    { "UpHeroClass.xml", "UpHeroClassWnd", "UpHeroClassControllerFactory", "UpHeroClassController" },
    { "Rank.xml", "RankWnd", "RankControllerFactory", "RankController" },
    { "RankRule.xml", "RankRuleWnd", "RankRuleControllerFactory", "RankRuleController" },
    { "RankPromote.xml", "RankPromoteWnd", "RankPromoteControllerFactory", "RankPromoteController" },
    { "Activity.xml", "ActivityWnd", "ActivityControllerFactory", "ActivityController" },
    { "Chat.xml", "ChatWnd", "ChatControllerFactory", "ChatController" },
    { "Mail.xml", "MailWnd", "MailControllerFactory", "MailController" },
    { "World.xml", "WorldWnd", "WorldControllerFactory", "WorldController" },
    { "Midas.xml", "MidasWnd", "MidasControllerFactory", "MidasController" },
    { "Setting.xml", "SettingWnd", "SettingControllerFactory", "SettingController" },
    { "Role.xml", "RoleWnd", "RoleControllerFactory", "RoleController" },
    { "RoleCenter.xml", "RoleCenterWnd", "RoleCenterControllerFactory", "RoleCenterController" },
    { "Exchange.xml", "ExchangeWnd", "RewardExchangeControllerFactory", "RewardExchangeController" },
    { "CavernsOfTime.xml", "CavernsOfTimeWnd", "CavernsOfTimeControllerFactory", "CavernsOfTimeController" },
    { "HeroTrial.xml", "HeroTrialWnd", "HeroTrialControllerFactory", "HeroTrialController" },
    { "StoreDetail.xml", "StoreDetailWnd", "StoreDetailControllerFactory", "StoreDetailController" },
    { "Rule.xml", "RuleWnd", "RuleControllerFactory", "RuleController" },
    { "Exp.xml", "ExpWnd", "ExpControllerFactory", "ExpController" },
    { "StrengthBuy.xml", "StrengthBuyWnd", "StrengthBuyControllerFactory", "StrengthBuyController" },
    { "DetailTip.xml", "DetailTipWnd", "DetailTipControllerFactory", "DetailTipController" },
    { "ShowAward.xml", "ShowAwardWnd", "ShowAwardControllerFactory", "ShowAwardController" },
    { "MagicAward.xml", "MagicAwardWnd", "MagicAwardControllerFactory", "MagicAwardController" },
    { "ShowHero.xml", "ShowHeroWnd", "ShowHeroControllerFactory", "ShowHeroController" },
    { "NGDlg.xml", "NGDlgWnd", "NGDlgControllerFactory", "NGDlgController" },
    { "Notice.xml", "NoticeWnd", "NoticeControllerFactory", "NoticeController" },
    { "Broadcast.xml", "BroadcastWnd", "BroadcastControllerFactory", "BroadcastController" },
    { "NetworkConnection.xml", "NetworkConnectionWnd", "NetworkConnectionControllerFactory", "NetworkConnectionController" },
    { "ExpeditionCopy.xml", "ExpeditionCopyWnd", "ExpeditionCopyControllerFactory", "ExpeditionCopyController" },
    { "BuyTalentPoint.xml", "BuyTalentPointWnd", "BuyTalentPointControllerFactory", "BuyTalentPointController" },
    { "ExpeditionDifficulty.xml", "ExpeditionDifficultyWnd", "ExpeditionDifficultControllerFactory", "ExpeditionDifficultController" },
    { "RankNew.xml", "RankNewWnd", "RankNewControllerFactory", "RankNewController" },
};

const size_t kGameScreenCount = sizeof(kGameScreens) / sizeof(kGameScreens[0]);

const GameScreenRow* FindGameScreen(const char* windowName)
{
    if (!windowName) {
        return nullptr;
    }
    for (size_t i = 0; i < kGameScreenCount; ++i) {
        if (!std::strcmp(kGameScreens[i].windowName, windowName)) {
            return &kGameScreens[i];
        }
    }
    return nullptr;
}
