// The game's screens in registration order: per row the layout file, the window name and the
// names of the screen's factory and controller classes. Each screen's factory registers its row
// when the screen lands; the channel registers them in this order at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// The window name of each controller type, the index being the number the server sends and the
// tables name: the one list the map scene, the system messages and the rows below read. Type 50
// is retired ("NOTE:DELTED!") and the entry at the count names the count itself.
constexpr uint32_t kControllerTypeCount = 73;
constexpr uint32_t kRetiredControllerType = 50;
inline constexpr const char* kControllerTypeNames[kControllerTypeCount + 1] = {
    "EntranceWnd", "SelectServerWnd", "AccountWnd", "ToastWnd", "CreateCharacterWnd", "EquipWnd", "MainWnd",
    "BattleWnd", "CommunicateWnd", "HeroListWnd", "HeroDetailWnd", "BackPackWnd", "EnchantWnd", "SaleItemWnd",
    "ItemDetailWnd", "UseExpItemWnd", "Combine_Book_Part_Wnd", "CopyWnd", "SelHeroWnd", "FormationWnd", "LoadingWnd",
    "MessageBoxWnd", "StoreWnd", "TaskWnd", "TaskAwardWnd", "LotteryWnd", "DaySignWnd", "TalentWnd", "RuneWnd",
    "RechargeWnd", "HeroStoneCopyWnd", "RuneRefreshWnd", "ArenaWnd", "MarioWnd", "ArenaRankListWnd",
    "ArenaFightRecordWnd", "ArenaCharDetailWnd", "NpcTalkWnd", "TalentRuleWnd", "SkillDetailWnd", "UpHeroClassWnd",
    "RankWnd", "RankRuleWnd", "RankPromoteWnd", "ActivityWnd", "ChatWnd", "MailWnd", "WorldWnd", "MidasWnd",
    "SettingWnd", "NOTE:DELTED!", "RoleWnd", "RoleCenterWnd", "ExchangeWnd", "CavernsOfTimeWnd", "HeroTrialWnd",
    "StoreDetailWnd", "RuleWnd", "ExpWnd", "StrengthBuyWnd", "DetailTipWnd", "ShowAwardWnd", "MagicAwardWnd",
    "ShowHeroWnd", "NGDlgWnd", "NoticeWnd", "BroadcastWnd", "EntranceChannelWnd", "NetworkConnectionWnd",
    "ExpeditionCopyWnd", "BuyTalentPointWnd", "ExpeditionDifficultyWnd", "RankNewWnd", "CT_CONTROLLER_TYPE_MAX",
};

// The window of a controller type; null for the retired type and from the count on.
const char* GetControllerWindow(uint32_t controllerType);

struct GameScreenRow
{
    const char* layoutFile;
    const char* windowName;
    const char* factoryClass;
    const char* controllerClass;
};

extern const GameScreenRow kGameScreens[];
extern const size_t kGameScreenCount;

// The row of a window name, or null.
const GameScreenRow* FindGameScreen(const char* windowName);
