/*
 * Keeps a log of the calls made to screens and passes them on to the controllers. OpenScreen logs
 * a call and opens the window through the manager; CallScreen logs one and lets Deliver match the
 * operation by its name. An operation that matches no branch, or whose screen is not there, leaves
 * its entry in the log and has no other effect. The log and the set of windows marked open live as
 * long as the program, and the log grows until ClearCalls empties both.
 */
#include "WorldCalls.h"

#include <set>

#include "BWBundle.h"
#include "ActivityDungeonController.h"
#include "BattleController.h"
#include "BroadcastController.h"
#include "FormationController.h"
#include "CopyController.h"
#include "ExpeditionCopyController.h"
#include "DaySignController.h"
#include "ActivityController.h"
#include "GameControllerManager.h"
#include "LotteryController.h"
#include "MainController.h"
#include "MidasController.h"
#include "NpcTalkController.h"
#include "RoleCenterController.h"
#include "StrengthBuyController.h"
#include "WireBody.h"

using ember::brightwork::BWBundle;

namespace WorldCalls {
namespace {

// Created at the first call, so it can be used whatever the order in which other static objects
// are set up.
std::vector<Call>& Log()
{
    static std::vector<Call> calls;
    return calls;
}

std::set<std::string>& OpenScreens()
{
    static std::set<std::string> open;
    return open;
}

// Appends one entry. A bundle is retained for as long as its entry stays in the log, and
// ClearCalls gives that reference back.
void Record(const char* name, std::vector<uint64_t> values, const std::string& text = std::string(),
            BWBundle* bundle = nullptr)
{
    Call call;
    call.name = name;
    call.values = std::move(values);
    call.text = text;
    if (bundle) {
        bundle->retain();
        call.bundle = bundle;
    }
    Log().push_back(std::move(call));
}

} // namespace

// The live log, not a copy: a later call may move its entries, so references to single entries
// should not be kept across one.
const std::vector<Call>& GetCalls()
{
    return Log();
}

// Copies of the matching entries, oldest first. No bundle is retained for them, so the log's own
// reference covers their bundles only until ClearCalls.
std::vector<Call> GetCalls(const std::string& name)
{
    std::vector<Call> found;
    for (const Call& call : Log()) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

void ClearCalls()
{
    // The references are given back before the entries go, as clearing the log would lose the
    // pointers.
    for (Call& call : Log()) {
        if (call.bundle) {
            call.bundle->release();
        }
    }
    Log().clear();
    // Only the marks are dropped; a controller that is open stays open.
    OpenScreens().clear();
}

bool IsScreenOpen(const char* window)
{
    if (!window) {
        return false;
    }
    // A mark is enough by itself, so a window can count as open without any controller.
    if (OpenScreens().count(window) != 0) {
        return true;
    }
    // A landed screen counts as open when its controller is; asking never creates one.
    GameControllerManager* manager = GameControllerManager::HasInstance() ? GameControllerManager::GetInstance() : nullptr;
    // HasController is asked first because GetController may create the controller.
    return manager && manager->HasController(window) && manager->GetController(window)->IsOpened();
}

// Sets or removes the mark alone. After a removal IsScreenOpen can still be true, when the
// window's controller is itself open.
void SetScreenOpen(const char* window, bool open)
{
    if (!window) {
        return;
    }
    if (open) {
        OpenScreens().insert(window);
    } else {
        OpenScreens().erase(window);
    }
}

bool OpenScreen(const char* window, int effect, BWBundle* bundle)
{
    if (!window) {
        return false;
    }
    // Logged before the manager is called, so the entry is there even when opening fails, and
    // calls made while the screen opens come behind it.
    Record("OpenScreen", { static_cast<uint64_t>(effect) }, window, bundle);
    return GameControllerManager::GetInstance()->OpenControllerWithEffect(window, effect, bundle);
}

namespace {

// May create the controller through GetController. Null means there is no manager or the window's
// controller is of another class, which the dynamic_cast sorts out.
template <class C>
C* Screen(const char* window)
{
    if (!GameControllerManager::HasInstance()) {
        return nullptr;
    }
    return dynamic_cast<C*>(GameControllerManager::GetInstance()->GetController(window));
}

bool Exists(const char* window)
{
    return GameControllerManager::HasInstance() && GameControllerManager::GetInstance()->HasController(window);
}

// Only a controller that exists already: asking never creates one.
template <class C>
C* ExistingScreen(const char* window)
{
    return Exists(window) ? Screen<C>(window) : nullptr;
}

// The landed screens' operations reach their controllers.
void Deliver(const std::string& operation, const std::vector<uint64_t>& values, BWBundle* bundle)
{
    // An empty list reads as off; otherwise the first value decides, and anything but 0 is on.
    const bool on = !values.empty() && values[0] != 0;
    if (operation == "MainController::SetPrayHintVisible" || operation == "MainController::SetDailySignHintVisible" ||
        operation == "MainController::SetActivityHintVisible") {
        const bool exists = GameControllerManager::HasInstance() && GameControllerManager::GetInstance()->HasController("MainWnd");
        auto* main = exists ? Screen<MainController>("MainWnd") : nullptr;
        // A hint that arrives while the main window is closed is dropped here, not kept for its
        // next opening.
        if (!main || !main->IsOpened()) {
            return;
        }
        if (operation == "MainController::SetPrayHintVisible") {
            main->SetPrayHintVisible(on);
        } else if (operation == "MainController::SetDailySignHintVisible") {
            main->SetDailySignHintVisible(on);
        } else {
            main->SetActivityHintVisible(on);
        }
    } else if (operation == "NpcTalkController::ShowTalk") {
        // Screen and not ExistingScreen, so a talk can create its window's controller; both talk
        // operations work this way.
        if (auto* talk = Screen<NpcTalkController>("NpcTalkWnd")) {
            talk->ShowTalk(bundle);
        }
    } else if (operation == "NpcTalkController::OpenDefault") {
        if (auto* talk = Screen<NpcTalkController>("NpcTalkWnd")) {
            // The bundle is set first, as OpenDefault is not given it.
            talk->SetBundle(bundle);
            talk->OpenDefault();
        }
    } else if (operation == "RoleCenterController::SetInfo") {
        auto* centre = ExistingScreen<RoleCenterController>("RoleCenterWnd");
        // The first value is read below without a further check, so an empty list has to end here.
        if (!centre || values.empty()) {
            return;
        }
        // Without the bundle (the reward's reply) the texts stay as they are.
        auto text = [bundle](const char* key) { return bundle ? bundle->GetString(key) : nullptr; };
        centre->SetInfo(text("name"), text("intimate"), text("email"), text("qq"), text("phone"),
                        static_cast<uint32_t>(values[0]));
    } else if (operation == "FormationController::EnterBattle" || operation == "FormationController::OnFightRefused") {
        auto* formation = ExistingScreen<FormationController>("FormationWnd");
        if (!formation || !formation->IsOpened()) {
            return;
        }
        // A missing value is passed on as 0, so both operations still reach the screen.
        const unsigned int value = values.empty() ? 0 : static_cast<unsigned int>(values[0]);
        if (operation == "FormationController::EnterBattle") {
            formation->EnterBattle(value);
        } else {
            formation->OnFightRefused(value);
        }
    } else if (operation.compare(0, 16, "CopyController::") == 0) {
        // The 16 in the test above is the length of "CopyController::", matched at the start of
        // the name only; "ExpeditionCopyController::OnAwardResult" starts differently and gets its
        // own branch further down.
        auto* copy = ExistingScreen<CopyController>("CopyWnd");
        if (!copy || !copy->IsOpened()) {
            return;
        }
        if (operation == "CopyController::RefreshSelectedNode") {
            copy->RefreshSelectedNode();
        } else if (operation == "CopyController::ShowRushResult") {
            copy->ShowRushResult();
        } else if (operation == "CopyController::RefreshMapPage") {
            copy->RefreshMapPage();
        } else if (operation == "CopyController::OnBuyTimesInfo" && values.size() >= 3) {
            // With fewer than three values the operation stays in the log but does not reach the
            // screen.
            copy->OnBuyTimesInfo(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]));
        }
    } else if (operation == "CavernsOfTimeController::OnCopyInfoReceived" ||
               operation == "HeroTrialController::OnCopyInfoReceived") {
        // Only two names get here, so the first letter tells them apart: 'C' for the caverns, 'H'
        // for the trial.
        const char* window = operation[0] == 'C' ? "CavernsOfTimeWnd" : "HeroTrialWnd";
        auto* screen = ExistingScreen<ActivityDungeonController>(window);
        if (screen && screen->IsOpened()) {
            screen->OnCopyInfoReceived();
        }
    } else if (operation == "BattleController::AddAwardEntry" && values.size() == 6) {
        // The branch asks for exactly six values. The last is narrowed to a signed number, so a -5
        // widened to 64 bits comes out as -5 again. The screen need not be open, only exist.
        if (auto* battle = ExistingScreen<BattleController>("BattleWnd")) {
            battle->AddAwardEntry(static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1]),
                                  static_cast<uint32_t>(values[2]), static_cast<uint32_t>(values[3]),
                                  static_cast<uint32_t>(values[4]), static_cast<int32_t>(values[5]));
        }
    } else if (operation == "BattleController::ExitBattle") {
        if (auto* battle = ExistingScreen<BattleController>("BattleWnd")) {
            battle->ExitBattle();
        }
    } else if (operation.compare(0, 19, "LotteryController::") == 0) {
        // The processer's draw reply makes the screen when it is not there yet.
        auto* lottery = Screen<LotteryController>("LotteryWnd");
        if (!lottery) {
            return;
        }
        // Reads past the end give 0, so the operations below need no length checks of their own:
        // SetPrices with two values passes 0 for the other two.
        auto at = [&values](size_t i) { return i < values.size() ? static_cast<uint32_t>(values[i]) : 0u; };
        if (operation == "LotteryController::SetPrices") {
            lottery->SetPrices(at(0), at(1), at(2), at(3));
        } else if (operation == "LotteryController::SetFreeDraws") {
            lottery->SetFreeDraws(at(0), at(1));
        } else if (operation == "LotteryController::SetLastKind") {
            lottery->SetLastKind(at(0));
        } else if (operation == "LotteryController::ShowResult") {
            // Four values make one award, and the division drops an incomplete rest: 10 values
            // give 2 awards, the second from values 4 to 7, and values 8 and 9 are ignored.
            std::vector<LotteryAward> awards(values.size() / 4);
            for (size_t i = 0; i < awards.size(); ++i) {
                awards[i] = LotteryAward{ at(4 * i), at(4 * i + 1), at(4 * i + 2), at(4 * i + 3) };
            }
            lottery->ShowResult(awards);
        } else if (operation == "LotteryController::UpdateTenDrawHint") {
            lottery->UpdateTenDrawHint(at(0));
        } else if (operation == "LotteryController::RefreshFreeDraws") {
            lottery->RefreshFreeDraws();
        }
    } else if (operation == "MidasController::SetInfo" && values.size() >= 4) {
        // Being created is enough here, as for the strength screen below; neither has to be open
        // to take its numbers.
        if (auto* midas = ExistingScreen<MidasController>("MidasWnd")) {
            midas->SetInfo(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]), uint32_t(values[3]));
        }
    } else if (operation == "StrengthBuyController::SetInfo" && values.size() >= 3) {
        if (auto* strength = ExistingScreen<StrengthBuyController>("StrengthBuyWnd")) {
            strength->SetInfo(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]));
        }
    } else if (operation == "ExpeditionCopyController::OnAwardResult") {
        auto* expedition = ExistingScreen<ExpeditionCopyController>("ExpeditionCopyWnd");
        // The screen has to be open and the list must hold a value, as values[0] is read next.
        if (expedition && expedition->IsOpened() && !values.empty()) {
            expedition->OnAwardResult(static_cast<uint32_t>(values[0]));
        }
    } else if (operation == "DaySignController::ShowSignAward") {
        auto* days = ExistingScreen<DaySignController>("DaySignWnd");
        if (days && days->IsOpened()) {
            days->ShowSignAward();
        }
    } else if (operation.compare(0, 20, "ActivityController::") == 0) {
        auto* hub = ExistingScreen<ActivityController>("ActivityWnd");
        // One check serves all three operations of the hub, so none of them reaches a closed
        // screen.
        if (!hub || !hub->IsOpened()) {
            return;
        }
        if (operation == "ActivityController::RefreshActivityPage") {
            hub->RefreshActivityPage();
        } else if (operation == "ActivityController::RefreshAwardList") {
            hub->RefreshAwardList();
        } else if (operation == "ActivityController::PlayBoxOpen" && values.size() >= 5) {
            hub->PlayBoxOpen(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]), uint32_t(values[3]),
                             uint32_t(values[4]));
        }
    } else if (operation == "BroadcastController::ShowBroadcast") {
        // The strip is created when it is not there yet, so a broadcast does not depend on an
        // earlier opening.
        if (auto* strip = Screen<BroadcastController>("BroadcastWnd")) {
            strip->ShowBroadcast();
        }
    }
}

} // namespace

// Logs the call and then delivers it. The text goes to the log alone, since Deliver is not given
// it; a controller gets its data from the values and the bundle. A null operation is logged under
// an empty name and matches no branch.
void CallScreen(const char* operation, const std::vector<uint64_t>& values, const std::string& text, BWBundle* bundle)
{
    // Logged before delivery, so calls that a controller makes in answer stand behind the one that
    // caused them.
    Record(operation ? operation : "", values, text, bundle);
    Deliver(operation ? operation : "", values, bundle);
}

} // namespace WorldCalls
