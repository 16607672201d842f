#include "GameScreenFactories.h"

#include <cstring>

#include "AccountController.h"
#include "BattleController.h"
#include "BroadcastController.h"
#include "BuyTalentPointController.h"
#include "ActivityDungeonController.h"
#include "CommunicateController.h"
#include "CopyController.h"
#include "CreateCharacterController.h"
#include "DetailTipController.h"
#include "EntranceController.h"
#include "ExpController.h"
#include "FormationController.h"
#include "HeroListController.h"
#include "HeroStoneCopyController.h"
#include "LoadingController.h"
#include "MainController.h"
#include "MarioController.h"
#include "MessageBoxController.h"
#include "NGDlgController.h"
#include "NetworkConnectionController.h"
#include "NoticeController.h"
#include "NpcTalkController.h"
#include "RoleCenterController.h"
#include "RoleController.h"
#include "RuleController.h"
#include "RuneController.h"
#include "RuneRefreshController.h"
#include "SelectServerController.h"
#include "ShowHeroController.h"
#include "ShowAwardController.h"
#include "TalentController.h"
#include "TalentRuleController.h"
#include "ToastController.h"
#include "UseExpItemController.h"
#include "WorldController.h"

using ember::brightwork::BWUIControllerFactory;
using ember::brightwork::BWUIControllerFactoryOf;

namespace {

template <class C>
BWUIControllerFactory* Make(const char* layoutFile, const char* windowName)
{
    return new BWUIControllerFactoryOf<C>(layoutFile, windowName);
}

struct Landed
{
    const char* windowName;
    GameScreenFactoryMaker maker;
};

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
    if (!windowName) {
        return nullptr;
    }
    for (const Landed& row : kLanded) {
        if (!std::strcmp(row.windowName, windowName)) {
            return row.maker;
        }
    }
    return nullptr;
}
