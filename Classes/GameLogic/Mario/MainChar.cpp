/*
 * Builds the running figure and keeps its jump flag in step with its actions. Jump raises the flag
 * and runs a jump whose closing callback lowers it, while Reset ends both at once and puts the
 * figure home. The armature is optional, so init succeeds without it.
 */
#include "MainChar.h"

#include <string>

#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMCallFunc.h"
#include "EMJumpBy.h"
#include "EMSequence.h"

namespace {

const char* const kRunArmature = "240037_0_run";
constexpr float kJumpHeight = 230.0f;
constexpr float kJumpSeconds = 0.8f;
constexpr float kArmatureX = 60.0f;
constexpr float kArmatureScale = 0.5f;

} // namespace

MainChar* MainChar::create()
{
    MainChar* runner = new MainChar();
    if (runner->init()) {
        runner->autorelease();
        return runner;
    }
    delete runner;
    return nullptr;
}

bool MainChar::init()
{
    if (!BWUIPanel::init()) {
        return false;
    }
    SetSize(kSize, kSize);
    setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    SetPositionType(ember::brightwork::kBWPositionRelative);
    SetAlign(1, 1);
    using ember::extension::EMArmatureDataManager;
    EMArmatureDataManager* armatures = EMArmatureDataManager::sharedArmatureDataManager();
    armatures->addArmatureFileInfo(std::string(kRunArmature) + ".ExportJson");
    // Both the skeleton and its animations must have loaded, as playByIndex below needs an
    // animation to play.
    if (armatures->getArmatureData(kRunArmature) && armatures->getAnimationData(kRunArmature)) {
        if (ember::extension::EMArmature* armature = ember::extension::EMArmature::create(kRunArmature)) {
            // The export's own loop setting.
            armature->getAnimation()->playByIndex(0);
            armature->setScale(kArmatureScale);
            armature->setPositionX(kArmatureX);
            addChild(armature);
            m_hasArmature = true;
        }
    }
    return true;
}

void MainChar::Jump()
{
    m_jumping = true;
    // The landing point is fixed at home, not relative to the take-off, so a figure that has
    // strayed lands at (190, 60) again.
    runAction(ember::EMSequence::createPair(
        ember::EMJumpTo::create(kJumpSeconds, ember::EMCoord(kHomeX, kHomeY), kJumpHeight, 1),
        ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&MainChar::OnJumpEnded))));
}

void MainChar::OnJumpEnded()
{
    m_jumping = false;
}

void MainChar::Reset()
{
    // Cleared by hand because stopping the actions also drops the callback that would do it; a
    // flag left set would make the controller refuse every later jump.
    m_jumping = false;
    stopAllActions();
    setPosition(kHomeX, kHomeY);
}
