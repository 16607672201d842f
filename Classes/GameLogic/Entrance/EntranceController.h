// The entrance screen ("EntranceWnd", "Entrance.xml"): the loading panel with the table load and the
// resource update on its bar and text, then the entrance panel with the chosen server, Enter and
// Account; the eight-picture intro and the version line. It also picks the server shown when the
// list arrives and turns every report of the resource update into the bar, the text and the
// player's questions. Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "EMGeometry.h"
#include "GameController.h"
#include "MessageBoxController.h"
#include "ResourceUpdate.h"

namespace ember { class EMNode; namespace brightwork {
// Forward declarations are enough here because the header holds these widgets only by pointer;
// code that calls into them needs their own headers.
class BWUIImageView;
class BWUIPanel;
class BWUIProgressView;
class BWUIRichLabel;
} }
// Used only as a const reference in ShowServer, so the full type isn't needed to include this
// header.
struct ServerRecord;

// One move of one intro picture. A default step has picture 0, which is also a valid index, so it
// can't be told from a step set on purpose.
struct IntroStep
{
    ember::EMCoord offset;
    ember::EMCoord target;
    int32_t picture = 0;
};

// The steps of one side of the intro together with its own clock and position, so each side can
// run at its own pace.
struct IntroSequence
{
    std::vector<IntroStep> steps;
    float timer = 0.0f;
    // INT_MAX lies past the end of any step list, so a sequence that was never started has no step
    // due. With 4 steps, valid positions are 0 to 3.
    int32_t next = INT_MAX;
};

// The controller is itself the delegate of the resource update, so its reports arrive as direct
// calls on this object. It must stay alive for as long as the update may still report to it.
class EntranceController : public GameController, public ResourceUpdateDelegate
{
public:
    // Sizes m_pictures, so valid picture indices run from 0 to 7.
    static constexpr int kPictureCount = 8;

    EntranceController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~EntranceController() override;

    void SetEntranceState(int32_t state);
    int32_t GetEntranceState() const { return m_state; }
    void SetUpdateProgress(float percent);
    // Once: the update reports to this screen from now on.
    void BeginResourceUpdate();
    // A second name for BeginResourceUpdate; it forwards and adds no state of its own, so the
    // once-only rule there covers both.
    void StartResourceUpdate() { BeginResourceUpdate(); }
    void RefreshPanels();
    void ChooseServer();
    void ShowServer(uint16_t number, const ServerRecord& record);
    void LoginWithSDKToken();
    void ShowChannelUserView();
    void OnEnterClicked(ember::brightwork::BWUIEvent* event);
    void OnAccountClicked(ember::brightwork::BWUIEvent* event);
    void OnChangeServerClicked(ember::brightwork::BWUIEvent* event);
    void OnIntroStepDone(ember::EMNode* node);

    bool IsLoggedIn() const { return m_loggedIn; }
    bool HasServerList() const { return m_serverListDone; }
    bool IsUpdatePhase() const { return m_updatePhase; }
    // Side 0 gives the left sequence and any other value the right one. The reference points into
    // this controller and ends with it.
    const IntroSequence& GetIntro(int side) const { return side ? m_right : m_left; }

    // ResourceUpdateDelegate
    void OnCheckFinished(int filesToDownload, int64_t bytesToDownload, int resStatus) override;
    // Required by the delegate interface but without effect on this screen: no text, bar or flag
    // changes on it.
    void OnDownloadsFinished() override {}
    // Byte counts are 64-bit because a 32-bit signed count would overflow just above 2147483647
    // bytes, about 2 GB. File counts stay plain ints.
    void OnFileDownloadProgress(const std::string& file, int filesDone, int filesTotal, int64_t bytesDone,
                                int64_t bytesTotal) override;
    void OnFileDownloadFailed(int resStatus) override;
    void OnUpdateInfoFailed() override;
    // Accepted and ignored, like OnDownloadsFinished.
    void OnReserved(int) override {}
    void OnInstallStarted(int filesToInstall) override;
    void OnInstallProgress(int filesInstalled, int filesToInstall) override;
    void OnStateChanged(int state) override;
    void OnListDownloadFailed(int resStatus) override;
    void OnUpdateFinished() override;
    void OnAppUpdateAvailable(int appStatus, const char* appUrl) override;
    void OnCheckProgress(int checked, int total) override;

    // Box answers: (box type, button 0 BtnY / 1 BtnN / 2 BtnC, typed text, bundle).
    void OnCompareAnswer(int type, int button, const char* typed, ember::EMObject* user);
    void OnAppUpdateAnswer(int type, int button, const char* typed, ember::EMObject* user);
    void OnCheckErrorAnswer(int type, int button, const char* typed, ember::EMObject* user);
    void OnResourceErrorAnswer(int type, int button, const char* typed, ember::EMObject* user);

    void Update(float dt) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnCloseBegin() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void ShowLoadingPanel(bool show);
    void SetLoadingText(const std::string& text);
    void SetLoadingTextId(uint32_t id);
    void SetBar(float value);
    // The three intro helpers take the sequence as a reference, so the same code can serve m_left
    // and m_right and changes the member itself rather than a copy.
    void PrepareIntro(IntroSequence& sequence);
    void StartIntro(IntroSequence& sequence);
    void StepIntro(IntroSequence& sequence, float dt);
    void ShowEntranceBox(const std::string& text, MessageBoxSelector answer, const std::string& yes,
                         const std::string& cancel, ember::brightwork::BWBundle* bundle, int type);
    void HideBox(ember::brightwork::BWBundle* bundle, bool frameToo);
    void FinishUpdate();
    void OnLoginSuccess();

    ember::brightwork::BWUIEventWedge<EntranceController> m_wedge;
    int32_t m_state = 0;
    bool m_loggedIn = false;
    bool m_serverListDone = false;
    bool m_sdkLoginWaiting = false;
    // Starts true, unlike the flags above it: a new screen counts as being in the update phase
    // before the first report arrives.
    bool m_updatePhase = true;
    // Both sides begin with no steps, a timer of 0 and no step due.
    IntroSequence m_left;
    IntroSequence m_right;
    // The widget pointers from here on start as null, so a widget that hasn't been found can be
    // told from one that has.
    ember::brightwork::BWUIPanel* m_loadingPanel = nullptr;
    ember::brightwork::BWUIProgressView* m_bar = nullptr;
    ember::brightwork::BWUIRichLabel* m_loadingText = nullptr;
    // The empty braces set all eight entries to null, not just the first.
    ember::brightwork::BWUIImageView* m_pictures[kPictureCount] = {};
    ember::brightwork::BWUIRichLabel* m_version = nullptr;
    ember::brightwork::BWUIPanel* m_entrancePanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_serverName = nullptr;
};
