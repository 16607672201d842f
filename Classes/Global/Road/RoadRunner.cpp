#include "RoadRunner.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "ArmatureHelper.h"
#include "BWLog.h"
#include "BWUIController.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "EAGLView.h"
#include "EMEGLView.h"
#include "GameControllerManager.h"
#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoBaseWindow.h"
#include "LumoContainerV.h"
#include "LumoMsgUserV.h"
#include "LumoPaymentMainV.h"
#include "LumoPaymentVC.h"
#include "LumoTextAlertView.h"
#include "LumoUserVC.h"
#include "RoadShot.h"
#include "UITextField.h"
#include "UIView.h"
#include "UIWindow.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// One finger; the view's own ids for the mouse and the fingers start at 0.
constexpr int32_t kTouchId = 41;

// The view's own class name ("LumoLoginV").
std::string ClassName(const UIView* v)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*v).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*v).name();
    std::free(name);
    return out;
}

bool Showing(UIView* v, const std::string& name)
{
    return v && v->superview() && !v->isHidden() && ClassName(v) == name;
}

// The window of the newbie guide's dialogue.
const char* const kGuideWindow = "NGDlgWnd";
// The waiting indicator: it shows while a reply is pending, so a frame under it follows when the
// server's reply lands, which follows the machine's load.
const char* const kWaitingWindow = "CommunicateWnd";

// The texts of the guide's shown dialogue lines, one after the other.
void GuideLine(BWUIWidget* w, std::string* out)
{
    if (!w || !w->IsVisible()) {
        return;
    }
    std::string text;
    if (w->GetName().rfind("DlgContent", 0) == 0 && RoadShot::TextOf(w, &text)) {
        *out += text + "\n";
    }
    EMArray* children = w->GetChildWidgets();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        GuideLine(static_cast<BWUIWidget*>(children->objectAtIndex(i)), out);
    }
}

} // namespace

bool RoadRunner::IsSdkViewPresent(const std::string& viewClass)
{
    // Only while the SDK's window is the key window and shown: asking makes no window.
    auto* window = dynamic_cast<LumoBaseWindow*>(UIApplication::sharedApplication()->keyWindow());
    if (!window || window->isHidden()) {
        return false;
    }
    // The window's own busy or info alert, over whichever screen it shows.
    if (Showing(window->customAlertView(), viewClass)) {
        return true;
    }
    // The payment window's controller shows its main view until a type's page replaces it.
    if (auto* pay = dynamic_cast<LumoPaymentVC*>(window->rootViewController())) {
        return Showing(pay->mainView(), viewClass);
    }
    auto* vc = dynamic_cast<LumoUserVC*>(window->rootViewController());
    if (!vc) {
        return false;
    }
    UIView* content = vc->currentContent();
    const bool contentShown = content && vc->vContainer() && vc->vContainer()->superview();
    return (contentShown && Showing(content, viewClass)) || Showing(vc->vAlert(), viewClass) ||
           Showing(vc->vTAlert(), viewClass) || Showing(vc->msgView(), viewClass);
}

bool RoadRunner::Load(const std::string& path)
{
    m_index = 0;
    m_stepFrame = 0;
    m_failed = !RoadScript::Load(path, &m_steps, &m_error);
    return !m_failed;
}

bool RoadRunner::LoadText(const std::string& text)
{
    m_index = 0;
    m_stepFrame = 0;
    m_failed = !RoadScript::Parse(text, &m_steps, &m_error);
    return !m_failed;
}

bool RoadRunner::IsShownUpToScreen(BWUIWidget* widget)
{
    for (BWUIWidget* p = widget; p; p = p->GetParentWidget()) {
        if (!p->IsVisible()) {
            return false;
        }
    }
    return widget != nullptr;
}

bool RoadRunner::IsWindowPresent(const std::string& window)
{
    if (window.rfind("Lumo", 0) == 0 && IsSdkViewPresent(window)) {
        return true;
    }
    if (!BWUISystem::HasInstance()) {
        return false;
    }
    // "WINDOW/PART": a panel of an open window (a fight's result inside the battle window) while shown.
    if (window.find('/') != std::string::npos) {
        return ShownPart(window) != nullptr;
    }
    if (GameControllerManager::HasInstance()) {
        GameControllerManager* manager = GameControllerManager::GetInstance();
        // Asking creates nothing: only a controller already made can be open.
        if (manager->HasController(window.c_str())) {
            BWUIController* c = manager->GetController(window.c_str());
            return c && c->IsOpened() && !c->IsOpening() && !c->IsClosing() && c->GetWindow() &&
                   IsShownUpToScreen(c->GetWindow());
        }
    }
    // A window no controller owns (a screen put up by hand) counts while it shows.
    BWUIWidget* w = BWUISystem::GetInstance()->FindWidget(window.c_str());
    return w && dynamic_cast<BWUIWindow*>(w) && IsShownUpToScreen(w);
}

BWUIWidget* RoadRunner::ShownPart(const std::string& path)
{
    const size_t cut = path.find('/');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= path.size() || !BWUISystem::HasInstance() ||
        !IsWindowPresent(path.substr(0, cut))) {
        return nullptr;
    }
    const std::string window = path.substr(0, cut);
    BWUIWidget* owner = GameControllerManager::HasInstance() && GameControllerManager::GetInstance()->HasController(window.c_str())
                            ? GameControllerManager::GetInstance()->GetController(window.c_str())->GetWindow()
                            : BWUISystem::GetInstance()->FindWidget(window.c_str());
    BWUIWidget* part = owner ? owner->GetWidgetByPath(path.substr(cut + 1).c_str()) : nullptr;
    return part && IsShownUpToScreen(part) ? part : nullptr;
}

bool RoadRunner::PartText(const std::string& path, std::string* text)
{
    BWUIWidget* part = ShownPart(path);
    return part && RoadShot::TextOf(part, text);
}

bool RoadRunner::DesignToView(float x, float y, float* vx, float* vy)
{
    EMEGLView* view = EMEGLView::sharedOpenGLView();
    if (!EAGLView::sharedEGLView() || !view || !BWUISystem::HasInstance()) {
        return false;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    const EMCoord origin = ui->GetUIOrigin();
    const float scale = ui->GetUIScale();
    const float worldX = origin.x + x * scale;
    const float worldY = origin.y + y * scale;
    *vx = worldX;
    *vy = view->getFrameSize().height - worldY;
    return true;
}

bool RoadRunner::Touch(int phase, float x, float y)
{
    float vx = 0;
    float vy = 0;
    if (!DesignToView(x, y, &vx, &vy)) {
        return false;
    }
    EAGLView* view = EAGLView::sharedEGLView();
    const int32_t id = kTouchId;
    if (phase == 0) {
        view->touchesBegan(1, &id, &vx, &vy);
    } else if (phase == 1) {
        view->touchesMoved(1, &id, &vx, &vy);
    } else {
        view->touchesEnded(1, &id, &vx, &vy);
    }
    return true;
}

int RoadRunner::CountShownPlayers()
{
    CharacterManager::CharacterMap* players =
        CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetCharacterMap(CharacterKindPlayer) : nullptr;
    if (!players) {
        return 0;
    }
    for (const auto& entry : *players) {
        // The placeholder shows while a figure's export loads: a shot then would show no look. A
        // player still walking is not counted either: its next motion's export may still load, and
        // where it stops follows when the server's move reached this client.
        CharacterView* view = entry.second->GetView();
        TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr;
        if (!armature || armature->getName() == ArmatureHelper::kDefaultMotion || entry.second->IsMoving()) {
            return -1;
        }
    }
    return int(players->size());
}

void RoadRunner::Fail(const RoadStep& step, const std::string& reason)
{
    m_failed = true;
    m_error = std::to_string(step.line) + ": " + reason;
}

void RoadRunner::Stop(const std::string& reason)
{
    if (IsFinished()) {
        return;
    }
    Fail(m_steps[m_index], reason);
}

void RoadRunner::Next()
{
    ++m_index;
    m_stepFrame = 0;
}

void RoadRunner::BeforeFrame()
{
    if (IsFinished()) {
        return;
    }
    const RoadStep& s = m_steps[m_index];
    const int f = m_stepFrame++;
    switch (s.kind) {
    case RoadStep::kTap:
        if (!Touch(f == 0 ? 0 : 2, s.x1, s.y1)) {
            Fail(s, "no view to touch");
        } else if (f == 1) {
            Next();
        }
        break;
    case RoadStep::kSwipe: {
        bool ok;
        if (f == 0) {
            ok = Touch(0, s.x1, s.y1);
        } else if (f <= s.frames) {
            const float t = float(f) / float(s.frames);
            ok = Touch(1, s.x1 + (s.x2 - s.x1) * t, s.y1 + (s.y2 - s.y1) * t);
        } else {
            ok = Touch(2, s.x2, s.y2);
            if (ok) {
                Next();
            }
        }
        if (!ok) {
            Fail(s, "no view to touch");
        }
        break;
    }
    case RoadStep::kType: {
        UITextField* field = dynamic_cast<UITextField*>(UIView::firstResponder());
        if (!field) {
            Fail(s, "type: no text field has the focus");
        } else {
            field->insertText(s.text.c_str());
            Next();
        }
        break;
    }
    case RoadStep::kWait:
    case RoadStep::kGone:
    case RoadStep::kShows:
    case RoadStep::kIdle:
    case RoadStep::kShot:
    case RoadStep::kPlayers:
        // After the frame is drawn.
        break;
    }
}

void RoadRunner::NoteSeen()
{
    if (m_shotsDir.empty() || !GameControllerManager::HasInstance()) {
        return;
    }
    std::vector<std::string> present;
    std::string guide;
    GameControllerManager::GetInstance()->VisitControllers([&](const std::string& name, BWUIController* c) {
        if (!c || !c->IsOpened() || c->IsOpening() || c->IsClosing() || !c->GetWindow() ||
            !IsShownUpToScreen(c->GetWindow())) {
            return;
        }
        present.push_back(name);
        if (name == kWaitingWindow) {
            return;
        }
        if (std::find(m_present.begin(), m_present.end(), name) == m_present.end() &&
            std::find(m_seenPending.begin(), m_seenPending.end(), name) == m_seenPending.end()) {
            m_seenPending.push_back(name);
        }
        if (name == kGuideWindow) {
            GuideLine(c->GetWindow(), &guide);
        }
    });
    if (!guide.empty() && guide != m_guideLine &&
        std::find(m_seenPending.begin(), m_seenPending.end(), kGuideWindow) == m_seenPending.end()) {
        m_seenPending.push_back(kGuideWindow);
    }
    m_guideLine = guide;
    m_present.swap(present);
}

bool RoadRunner::ScreensSettled()
{
    bool settled = true;
    if (GameControllerManager::HasInstance()) {
        GameControllerManager::GetInstance()->VisitControllers([&](const std::string&, BWUIController* c) {
            if (c && (c->IsOpening() || c->IsClosing())) {
                settled = false;
            }
        });
    }
    return settled;
}

bool RoadRunner::IsWaitingForReply()
{
    if (!GameControllerManager::HasInstance() || !GameControllerManager::GetInstance()->HasController(kWaitingWindow)) {
        return false;
    }
    BWUIController* c = GameControllerManager::GetInstance()->GetController(kWaitingWindow);
    return c && (c->IsOpening() || c->IsOpened()) && c->GetWindow() && IsShownUpToScreen(c->GetWindow());
}

void RoadRunner::WriteSeen()
{
    if (m_seenPending.empty()) {
        return;
    }
    // Kept once no screen opens or closes any more (a window shrinking away under a new guide line
    // is no frame a player reads), at the latest kSeenWaitFrames after it was noted; the frame
    // after the one noted is drawn whole either way.
    // The waiting indicator always goes (a reply or its time-out): the shot waits for it unbounded.
    if (IsWaitingForReply() || (!ScreensSettled() && ++m_seenWait < kSeenWaitFrames)) {
        return;
    }
    m_seenWait = 0;
    for (const std::string& name : m_seenPending) {
        if (std::find(m_present.begin(), m_present.end(), name) == m_present.end()) {
            continue;
        }
        const std::string shot = "seen-" + std::to_string(++m_seenCount) + "-" + name;
        if (!RoadShot::Write(m_shotsDir, shot)) {
            BW_LOG_ERROR("road: the shot %s could not be kept", shot.c_str());
        }
    }
    m_seenPending.clear();
}

void RoadRunner::AfterFrame()
{
    if (IsFinished()) {
        return;
    }
    WriteSeen();
    NoteSeen();
    const RoadStep& s = m_steps[m_index];
    if (s.kind == RoadStep::kWait) {
        if (IsWindowPresent(s.text)) {
            Next();
        } else if (m_stepFrame >= s.frames) {
            Fail(s, "wait " + s.text + ": not present after " + std::to_string(s.frames) + " frames");
        }
    } else if (s.kind == RoadStep::kGone) {
        if (!IsWindowPresent(s.text)) {
            Next();
        } else if (m_stepFrame >= s.frames) {
            Fail(s, "gone " + s.text + ": still shown after " + std::to_string(s.frames) + " frames");
        }
    } else if (s.kind == RoadStep::kShows) {
        std::string shown;
        const bool has = PartText(s.text, &shown);
        if (has && shown == s.expected) {
            Next();
        } else if (m_stepFrame >= s.frames) {
            Fail(s, "shows " + s.text + ": " + (has ? "'" + shown + "'" : std::string("no text shown")) + " after " +
                        std::to_string(s.frames) + " frames");
        }
    } else if (s.kind == RoadStep::kIdle) {
        if (m_stepFrame >= s.frames) {
            Next();
        }
    } else if (s.kind == RoadStep::kPlayers) {
        const int shown = CountShownPlayers();
        if (shown == s.count) {
            Next();
        } else if (m_stepFrame >= s.frames) {
            Fail(s, "players " + std::to_string(s.count) + ": " +
                        (shown < 0 ? std::string("one not in its figure") : std::to_string(shown) + " shown") +
                        " after " + std::to_string(s.frames) + " frames");
        }
    } else if (s.kind == RoadStep::kShot) {
        if (RoadShot::Write(m_shotsDir, s.text)) {
            Next();
        } else {
            Fail(s, "shot " + s.text + ": cannot write it into " + (m_shotsDir.empty() ? "." : m_shotsDir));
        }
    }
}
