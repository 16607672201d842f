// The battle screen ("BattleWnd", "Battle.xml", frame "BattleFrame") over a fight on the battle
// map: the 90-second clock and time bar, the wave counter, silver and chest counters, one cell per
// own hero (life and mana bars, avatar with stars and class frame, blinking particles while the
// mana is full, the big-skill button), the auto-fight switch, the pause panel with the sound
// switch and the next-wave button; then the win and lose panels with the stars, experience bars
// and awards, and the buttons that leave the battle map. It drives the battle layer and reads its
// fighters. BattleController.cpp holds the fight half, BattleControllerResult.cpp the result half.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "EMGeometry.h"
#include "GameController.h"

namespace ember {
class EMParticleSystemQuad;
namespace brightwork {
class BWUIButton;
class BWUIImageView;
class BWUIPanel;
class BWUIProgressView;
class BWUIRichLabel;
class BWUIToggleButton;
} // namespace brightwork
} // namespace ember

class BattleHero;
class BattleInfoData;
class BattleLayer;
class ProgressAuto;
struct BattleHeroInfo;

class BattleController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr float kRefreshSeconds = 0.01f;
    static constexpr int kHeroCellsLaidOut = 5;

    // The open battle screen, or null; never creates one.
    static BattleController* GetOpen();

    // One award of the result: item id (two words), goods id, two words kept, gained count.
    struct AwardEntry
    {
        uint32_t itemIdLow = 0;
        uint32_t itemIdHigh = 0;
        uint32_t goodsId = 0;
        uint32_t value1 = 0;
        uint32_t value2 = 0;
        int32_t gainedCount = 0;
    };

    BattleController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~BattleController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    // The clock, every frame.
    void Update(float dt) override;

    // What the battle layer, the hero manager and the processers use.
    int GetPlayerCamp() const { return m_playerCamp; }
    unsigned int GetBattleType() const;
    unsigned int GetCopyNodeId() const;
    bool IsAutoFight() const;
    void SetRound(int index, int lastIndex);
    void AddSilver(int n);
    void AddAwardCount(int n);
    ember::EMCoord GetAwardIconPosition() const;
    void ShowFullMp(uint64_t heroId, int full);
    void StartCellRefresh();
    void RefreshHeroCells(float dt);
    void RefreshHeroCellsNow();
    void SetBattlePaused(bool paused);
    void GoNextWave();
    void BeginBattle();
    void ExitBattle();
    // A result the server refused (its code): nothing is paid, so the win panel and the HUD's
    // counters give way to the lose window, which says why and leads out as a lost fight does.
    void OnResultRefused(uint32_t code);
    void SetStars(int n) { m_stars = n; }
    void AddAwardEntry(uint32_t itemIdLow, uint32_t itemIdHigh, uint32_t goodsId, uint32_t value1, uint32_t value2,
                       int32_t gainedCount);
    void SetSoundOn(bool on);

    // Handlers.
    void OnAutoFightOn(ember::brightwork::BWUIEvent* event);
    void OnAutoFightOff(ember::brightwork::BWUIEvent* event);
    void OnNextClicked(ember::brightwork::BWUIEvent* event);
    void OnShowSkillName(ember::brightwork::BWUIEvent* event);
    void OnWriteReport(ember::brightwork::BWUIEvent* event);
    void OnPassBattle(ember::brightwork::BWUIEvent* event);
    void OnSoundOff(ember::brightwork::BWUIEvent* event);
    void OnSoundOn(ember::brightwork::BWUIEvent* event);
    void OnPauseClicked(ember::brightwork::BWUIEvent* event);
    void OnPauseResume(ember::brightwork::BWUIEvent* event);
    void OnPauseBackToMap(ember::brightwork::BWUIEvent* event);
    void OnLoseBackToMap(ember::brightwork::BWUIEvent* event);
    void OnReplay(ember::brightwork::BWUIEvent* event);
    void OnNextStage(ember::brightwork::BWUIEvent* event);
    void OnPlayBigSkill(ember::brightwork::BWUIEvent* event);

    // Grids.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // Read back by the tests and the guide.
    const std::vector<BattleHeroInfo>& GetDisplayedHeroes() const { return m_heroes; }
    const std::vector<BattleHeroInfo>& GetResultHeroes() const { return m_resultHeroes; }
    uint64_t GetFirstFullMpHero() const { return m_firstFullMpHero; }
    int GetStars() const { return m_stars; }
    const std::vector<AwardEntry>& GetAwards() const { return m_awards; }
    const std::vector<ProgressAuto*>& GetResultAnimators() const { return m_resultAnimators; }
    ProgressAuto* GetPlayerExpAnimator() const { return m_playerExpAnimator; }
    bool IsNotYetStarted() const { return m_notYetStarted; }

    // The running map scene's battle layer, or null.
    static BattleLayer* RunningBattleLayer();

private:
    void FillHeroCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillHeroLook(ember::brightwork::BWUIWidget* cell, ember::brightwork::BWUIImageView* avatar,
                      const BattleHeroInfo& record);
    void FillStars(ember::brightwork::BWUIWidget* cell, uint32_t heroCfgId, uint32_t star);
    void AddBlinkParticles(ember::brightwork::BWUIImageView* avatar, int index);
    void RebuildDisplayedHeroes();
    // The own fighters of the start's reply: the heroes the server pays for a won fight.
    static std::vector<BattleHeroInfo> StartedOwnHeroes(const BattleInfoData& battle);
    bool IsEnemyInRange(BattleLayer* layer, BattleHero* hero) const;
    void ReturnByBattleType(bool reopenNode);
    void ReturnTo(int code, bool replayNode, bool reopenNode);
    void ClearCellLists();
    void ClearResultLists();
    void UnscheduleAll();
    void UnscheduleTimers();

    // Result half.
    void OnBattleWin();
    void OnBattleLose(bool timeout);
    void FillResultCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillAwardCell(ember::brightwork::BWUIWidget* cell, int index);
    void StartExpAnimations();
    void PopCell(ember::brightwork::BWUIWidget* panel, int index, bool last, bool award);
    void OnLastStarShown();
    void OnLastResultCellShown();
    void OnLastAwardCellShown();
    void FillLevelTables();
    void DropPlayerExpAnimator();

    ember::brightwork::BWUIEventWedge<BattleController> m_wedge;
    // Fight HUD.
    ember::brightwork::BWUIPanel* m_infoWnd = nullptr;
    ember::brightwork::BWUIGridView* m_heroGrid = nullptr;
    ember::brightwork::BWUIToggleButton* m_btnAutoFight = nullptr;
    ember::brightwork::BWUIImageView* m_autoFightLock = nullptr;
    ember::brightwork::BWUIPanel* m_timeLeft = nullptr;
    ember::brightwork::BWUIRichLabel* m_time = nullptr;
    ember::brightwork::BWUIProgressView* m_timeBar = nullptr;
    ember::brightwork::BWUIRichLabel* m_round = nullptr;
    ember::brightwork::BWUIPanel* m_silverInfo = nullptr;
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIPanel* m_awardInfo = nullptr;
    ember::brightwork::BWUIRichLabel* m_award = nullptr;
    ember::brightwork::BWUIImageView* m_awardIcon = nullptr;
    ember::brightwork::BWUIButton* m_btnNext = nullptr;
    ember::brightwork::BWUIButton* m_btnPause = nullptr;
    ember::brightwork::BWUIButton* m_btnWriteReport = nullptr;
    ember::brightwork::BWUIButton* m_btnPassBattle = nullptr;
    ember::brightwork::BWUIPanel* m_pauseWnd = nullptr;
    ember::brightwork::BWUIToggleButton* m_btnSound = nullptr;
    ember::brightwork::BWUIRichLabel* m_wordSound = nullptr;
    // Result panels.
    ember::brightwork::BWUIPanel* m_winWnd = nullptr;
    ember::brightwork::BWUIPanel* m_loseWnd = nullptr;
    ember::brightwork::BWUIImageView* m_stars3[3] = {};
    ember::brightwork::BWUIImageView* m_winLight = nullptr;
    ember::brightwork::BWUIRichLabel* m_expNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_expText = nullptr;
    ember::brightwork::BWUIRichLabel* m_winSilver = nullptr;
    ember::brightwork::BWUIProgressView* m_expProgress = nullptr;
    ember::brightwork::BWUIWidget* m_yellowBar = nullptr;
    ember::brightwork::BWUIWidget* m_expPanel = nullptr;
    ember::brightwork::BWUIWidget* m_silverIcon = nullptr;
    ember::brightwork::BWUIButton* m_btnReplay = nullptr;
    ember::brightwork::BWUIButton* m_btnNextStage = nullptr;
    ember::brightwork::BWUIGridView* m_resultGrid = nullptr;
    ember::brightwork::BWUIGridView* m_awardGrid = nullptr;
    ember::brightwork::BWUIWidget* m_awardBkg = nullptr;
    ember::brightwork::BWUIImageView* m_loseWord = nullptr;
    ember::brightwork::BWUIRichLabel* m_loseText = nullptr;

    // Hero cells, in HeroGrid order (retained while listed).
    std::vector<ember::brightwork::BWUIProgressView*> m_lifeBars;
    std::vector<ember::brightwork::BWUIProgressView*> m_manaBars;
    std::vector<ember::brightwork::BWUIPanel*> m_fullMpBoxes;
    std::vector<ember::brightwork::BWUIImageView*> m_avatars;
    std::vector<ember::EMParticleSystemQuad*> m_particles;
    std::vector<BattleHeroInfo> m_heroes;
    // The result cells: the own heroes of the start, also when the fight shown was a replay whose
    // fighters are the report's.
    std::vector<BattleHeroInfo> m_resultHeroes;
    int m_playerCamp = 0;
    int32_t m_silverTotal = 0;
    int32_t m_awardTotal = 0;
    bool m_hasFirstFullMp = false;
    uint64_t m_firstFullMpHero = 0;
    int m_firstFullMpCell = -1;
    bool m_notYetStarted = true;
    bool m_refreshScheduled = false;

    // Result view.
    int m_stars = 0;
    std::vector<AwardEntry> m_awards;
    std::map<int, int> m_heroLevels;
    std::map<int, int> m_playerLevels;
    std::vector<ember::brightwork::BWUIProgressView*> m_expBars;
    std::vector<ProgressAuto*> m_resultAnimators;
    std::vector<ember::brightwork::BWUIRichLabel*> m_expLabels;
    ProgressAuto* m_playerExpAnimator = nullptr;
    bool m_animateResultCells = false;
    bool m_animateAwardCells = false;
    bool m_winLightScheduled = false;
};
