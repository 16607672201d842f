/*
 * Lists the game's screens, one row each, with layout file, window name, factory name and
 * controller name, and answers two questions about them. GetControllerWindow turns a controller
 * type number into a window name, and FindGameScreen turns a window name into its row, so the two
 * can be chained to get from a type to a layout. The window names are taken from
 * kControllerTypeNames by index, so reordering that array would silently give rows other windows.
 * The factory and controller names are plain text here; the compiler does not check them against
 * real classes.
 */
#include "GameScreenTable.h"

#include <cstring>

// Each row's window is its controller type's name. Four screens do not follow the name rule:
// Enchant, CombineBookParts, Exchange and ExpeditionDifficulty.
const GameScreenRow kGameScreens[] = {
    { "Entrance.xml", kControllerTypeNames[0], "EntranceControllerFactory", "EntranceController" },
    { "SelectServer.xml", kControllerTypeNames[1], "SelectServerControllerFactory", "SelectServerController" },
    { "Account.xml", kControllerTypeNames[2], "AccountControllerFactory", "AccountController" },
    { "Toast.xml", kControllerTypeNames[3], "ToastControllerFactory", "ToastController" },
    { "CreateCharacter.xml", kControllerTypeNames[4], "CreateCharacterControllerFactory", "CreateCharacterController" },
    { "Equip.xml", kControllerTypeNames[5], "EquipControllerFactory", "EquipController" },
    { "Main.xml", kControllerTypeNames[6], "MainControllerFactory", "MainController" },
    { "Battle.xml", kControllerTypeNames[7], "BattleControllerFactory", "BattleController" },
    { "Communicate.xml", kControllerTypeNames[8], "CommunicateControllerFactory", "CommunicateController" },
    { "HeroList.xml", kControllerTypeNames[9], "HeroListControllerFactory", "HeroListController" },
    { "HeroDetail.xml", kControllerTypeNames[10], "HeroDetailControllerFactory", "HeroDetailController" },
    { "BackPack.xml", kControllerTypeNames[11], "BackPackControllerFactory", "BackPackController" },
    { "Enchant.xml", kControllerTypeNames[12], "EquipEnchantControllerFactory", "EquipEnchantController" },
    { "SaleItem.xml", kControllerTypeNames[13], "SaleItemControllerFactory", "SaleItemController" },
    { "ItemDetail.xml", kControllerTypeNames[14], "ItemDetailControllerFactory", "ItemDetailController" },
    { "UseExpItem.xml", kControllerTypeNames[15], "UseExpItemControllerFactory", "UseExpItemController" },
    { "CombineBookParts.xml", kControllerTypeNames[16], "CombineBookPartsControllerFactory", "CombineBookPartsController" },
    { "Copy.xml", kControllerTypeNames[17], "CopyControllerFactory", "CopyController" },
    { "SelHero.xml", kControllerTypeNames[18], "SelHeroControllerFactory", "SelHeroController" },
    { "Formation.xml", kControllerTypeNames[19], "FormationControllerFactory", "FormationController" },
    { "Loading.xml", kControllerTypeNames[20], "LoadingControllerFactory", "LoadingController" },
    { "MessageBox.xml", kControllerTypeNames[21], "MessageBoxControllerFactory", "MessageBoxController" },
    { "Store.xml", kControllerTypeNames[22], "StoreControllerFactory", "StoreController" },
    { "Task.xml", kControllerTypeNames[23], "TaskControllerFactory", "TaskController" },
    { "TaskAward.xml", kControllerTypeNames[24], "TaskAwardControllerFactory", "TaskAwardController" },
    { "Lottery.xml", kControllerTypeNames[25], "LotteryControllerFactory", "LotteryController" },
    { "DaySign.xml", kControllerTypeNames[26], "DaySignControllerFactory", "DaySignController" },
    { "Talent.xml", kControllerTypeNames[27], "TalentControllerFactory", "TalentController" },
    { "Rune.xml", kControllerTypeNames[28], "RuneControllerFactory", "RuneController" },
    { "Recharge.xml", kControllerTypeNames[29], "RechargeControllerFactory", "RechargeController" },
    { "HeroStoneCopy.xml", kControllerTypeNames[30], "HeroStoneCopyControllerFactory", "HeroStoneCopyController" },
    { "RuneRefresh.xml", kControllerTypeNames[31], "RuneRefreshControllerFactory", "RuneRefreshController" },
    { "Arena.xml", kControllerTypeNames[32], "ArenaControllerFactory", "ArenaController" },
    { "Mario.xml", kControllerTypeNames[33], "MarioControllerFactory", "MarioController" },
    { "ArenaRankList.xml", kControllerTypeNames[34], "ArenaRankListControllerFactory", "ArenaRankListController" },
    { "ArenaFightRecord.xml", kControllerTypeNames[35], "ArenaFightRecordControllerFactory", "ArenaFightRecordController" },
    { "ArenaCharDetail.xml", kControllerTypeNames[36], "ArenaCharDetailControllerFactory", "ArenaCharDetailController" },
    { "NpcTalk.xml", kControllerTypeNames[37], "NpcTalkControllerFactory", "NpcTalkController" },
    { "TalentRule.xml", kControllerTypeNames[38], "TalentRuleControllerFactory", "TalentRuleController" },
    { "SkillDetail.xml", kControllerTypeNames[39], "SkillDetailControllerFactory", "SkillDetailController" },
    { "UpHeroClass.xml", kControllerTypeNames[40], "UpHeroClassControllerFactory", "UpHeroClassController" },
    { "Rank.xml", kControllerTypeNames[41], "RankControllerFactory", "RankController" },
    { "RankRule.xml", kControllerTypeNames[42], "RankRuleControllerFactory", "RankRuleController" },
    { "RankPromote.xml", kControllerTypeNames[43], "RankPromoteControllerFactory", "RankPromoteController" },
    { "Activity.xml", kControllerTypeNames[44], "ActivityControllerFactory", "ActivityController" },
    { "Chat.xml", kControllerTypeNames[45], "ChatControllerFactory", "ChatController" },
    { "Mail.xml", kControllerTypeNames[46], "MailControllerFactory", "MailController" },
    { "World.xml", kControllerTypeNames[47], "WorldControllerFactory", "WorldController" },
    { "Midas.xml", kControllerTypeNames[48], "MidasControllerFactory", "MidasController" },
    { "Setting.xml", kControllerTypeNames[49], "SettingControllerFactory", "SettingController" },
    { "Role.xml", kControllerTypeNames[51], "RoleControllerFactory", "RoleController" },
    { "RoleCenter.xml", kControllerTypeNames[52], "RoleCenterControllerFactory", "RoleCenterController" },
    { "Exchange.xml", kControllerTypeNames[53], "RewardExchangeControllerFactory", "RewardExchangeController" },
    { "CavernsOfTime.xml", kControllerTypeNames[54], "CavernsOfTimeControllerFactory", "CavernsOfTimeController" },
    { "HeroTrial.xml", kControllerTypeNames[55], "HeroTrialControllerFactory", "HeroTrialController" },
    { "StoreDetail.xml", kControllerTypeNames[56], "StoreDetailControllerFactory", "StoreDetailController" },
    { "Rule.xml", kControllerTypeNames[57], "RuleControllerFactory", "RuleController" },
    { "Exp.xml", kControllerTypeNames[58], "ExpControllerFactory", "ExpController" },
    { "StrengthBuy.xml", kControllerTypeNames[59], "StrengthBuyControllerFactory", "StrengthBuyController" },
    { "DetailTip.xml", kControllerTypeNames[60], "DetailTipControllerFactory", "DetailTipController" },
    { "ShowAward.xml", kControllerTypeNames[61], "ShowAwardControllerFactory", "ShowAwardController" },
    { "MagicAward.xml", kControllerTypeNames[62], "MagicAwardControllerFactory", "MagicAwardController" },
    { "ShowHero.xml", kControllerTypeNames[63], "ShowHeroControllerFactory", "ShowHeroController" },
    { "NGDlg.xml", kControllerTypeNames[64], "NGDlgControllerFactory", "NGDlgController" },
    { "Notice.xml", kControllerTypeNames[65], "NoticeControllerFactory", "NoticeController" },
    { "Broadcast.xml", kControllerTypeNames[66], "BroadcastControllerFactory", "BroadcastController" },
    { "NetworkConnection.xml", kControllerTypeNames[68], "NetworkConnectionControllerFactory", "NetworkConnectionController" },
    { "ExpeditionCopy.xml", kControllerTypeNames[69], "ExpeditionCopyControllerFactory", "ExpeditionCopyController" },
    { "BuyTalentPoint.xml", kControllerTypeNames[70], "BuyTalentPointControllerFactory", "BuyTalentPointController" },
    { "ExpeditionDifficulty.xml", kControllerTypeNames[71], "ExpeditionDifficultControllerFactory", "ExpeditionDifficultController" },
    { "RankNew.xml", kControllerTypeNames[72], "RankNewControllerFactory", "RankNewController" },
};

// The count is worked out beside the array because sizeof needs the full initializer in view. It
// follows the rows by itself, so adding a screen needs no second edit; at present it is 71. It
// counts rows and not controller types: type numbers run up to 72 in the table, and 50 and 67 have
// no row. Do not use it as a bound for a controller type.
const size_t kGameScreenCount = sizeof(kGameScreens) / sizeof(kGameScreens[0]);

// Reads the name array directly and does not consult kGameScreens. Types 50 and 67 have no row but
// only one type number is refused as retired, so a type that passes the checks here may still have
// no screen; test the result of FindGameScreen as well. Type 0 is a valid type, the first row's
// window, and not a mark for "none".
const char* GetControllerWindow(uint32_t controllerType)
{
    // The range test must come before the array is indexed. The type is unsigned, so a negative
    // number converted on the way in is caught by the same test: -1 arrives as 4294967295 and
    // gives null. The retired type lies outside the usable numbers even when its index is within
    // range, hence the second test.
    if (controllerType >= kControllerTypeCount || controllerType == kRetiredControllerType) {
        return nullptr;
    }
    // The pointer comes straight from the shared name array, so the caller must not free it.
    return kControllerTypeNames[controllerType];
}

// Finds a row by its window name, comparing text and not pointers, so a name built at run time
// matches as well as one from GetControllerWindow. The result points into the constant table: it
// stays valid for the whole run, must not be deleted, and is null for an unknown name.
const GameScreenRow* FindGameScreen(const char* windowName)
{
    // GetControllerWindow returns null for a type it refuses. This test lets its result be passed
    // in unchecked, with null coming out again, and keeps the null away from strcmp.
    if (!windowName) {
        return nullptr;
    }
    // The search goes by name because a row's position is not its controller type. The two agree
    // up to 49; type 51 sits at position 50, and after the second gap type 68 sits at position 66
    // and type 72 at position 70. Indexing kGameScreens with a controller type would therefore
    // pick the wrong screen from 50 on and run past the end for 71 and 72.
    for (size_t i = 0; i < kGameScreenCount; ++i) {
        // strcmp gives 0 for equal strings, hence the negation. If two rows shared a window name,
        // the earlier one would be returned and the later one could not be found this way.
        if (!std::strcmp(kGameScreens[i].windowName, windowName)) {
            return &kGameScreens[i];
        }
    }
    return nullptr;
}
