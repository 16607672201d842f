// The hero reveal ("ShowHeroWnd", "ShowHero.xml"): a rotating light, four pulsing star
// backgrounds, the hero's name and animation growing in, its stars and, for a hero the player
// already had, a stone line. The mask closes it, but not in the first second. Opened by the recruit
// reply, the activity screen and the guide dialogue; not resident. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "EMArmatureDataManager.h"
#include "GameController.h"

namespace ember {
class EMNode;
namespace extension { class EMArmature; }
namespace brightwork { class BWUIWidget; }
} // namespace ember

class ShowHeroController : public GameController
{
public:
    static constexpr unsigned int kStoneLineText = 20690016;

    ShowHeroController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void Show();
    void StartPulse(ember::brightwork::BWUIWidget* panel);
    void ShowHeroArmature(unsigned int viewId, ember::brightwork::BWUIWidget* holder);
    void OnArmatureLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets, float progress);
    void OnRevealDelayDone(ember::EMNode* node, void* data);
    void OnMaskClicked(ember::brightwork::BWUIEvent* event);
    void ReleaseArmature();

    bool IsBusy() const { return m_busy != 0; }
    const std::string& GetArmatureFile() const { return m_armatureFile; }
    ember::extension::EMArmature* GetArmature() const { return m_armature; }

    void _FindWidgets() override {}
    void _BindWidgetEvents() override;
    void _OnInit() override {}
    void _OnOpenBegin() override {}
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;

private:
    ember::brightwork::BWUIEventWedge<ShowHeroController> m_wedge;
    unsigned int m_haveHero = 0;
    unsigned int m_viewId = 0;
    unsigned int m_star = 0;
    unsigned int m_stone = 0;
    std::string m_heroName;
    std::string m_armatureFile;
    ember::extension::EMArmature* m_armature = nullptr;
    std::vector<ember::brightwork::BWUIWidget*> m_starPanels;
    unsigned char m_busy = 0;
};
