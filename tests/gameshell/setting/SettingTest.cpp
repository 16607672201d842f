// The settings popup on its layout: the switches read from the leading actor's profile without
// their events, the switches written back to the store, the sign-out and exit boxes answered through
// the shared confirm callback, the way to the gift-code popup, and the map's music started and
// stopped by the music switch.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../extensions/audio/AudioTestSupport.h"
#include "AudioEngine.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "GameConfig.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "MapScene.h"

#include "../role/RoleFixture.h"
#include "BWUIImageView.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"
#include "DynamicData.h"
#include "MessageBoxController.h"
#include "ProfileData.h"
#include "SettingController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// The sound library writes to a wave file in a folder of this process before its first use, so the
// music switch can be heard to start and stop.
struct WaveOutput
{
    // g_waveOutput is a namespace-scope object, so this runs while the program's statics are
    // built, ahead of the tests. The temporary ofstream closes at the end of its statement, which
    // leaves the file complete on disk before ALSOFT_CONF points to it.
    WaveOutput()
    {
        dir = audiotest::makeTempDir();
        const std::string conf = dir + "/alsoft.conf";
        std::ofstream(conf) << "drivers=wave\nsample-type=int16\nfrequency=44100\nchannels=stereo\n[wave]\nfile="
                            << dir << "/out.wav\n";
        // The last argument replaces a value already in the environment. setenv copies the string,
        // so conf may go out of scope afterwards.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    ~WaveOutput()
    {
        // With an error_code, remove_all reports a failure instead of throwing it; an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
} g_waveOutput;

// Counts sign-outs and exits separately, so a test can tell which of the two a confirmed box led
// to and that the other did not happen.
struct LogoutChannel : Channel
{
    bool ShowLogo(ember::EMNode*, const char*) override { return true; }
    void CollectLogos() override {}
    void Logout() override { ++logouts; }
    void ExitGame() override { ++exits; }
    int logouts = 0;
    int exits = 0;
};

class SettingTest : public roletest::RoleFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base's SetUp returns from that function alone, so the failure
        // has to be asked for here before anything is built on the base.
        RoleFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Both box texts are supplied by id, which lets the tests tell the sign-out box from the
        // exit box by its wording.
        PutTexts({ { 20000119, "Sign out?" }, { 20000134, "Quit?" } });
        StandIns({ "ExchangeWnd", "NoticeWnd" });
        MakeActor({});
    }
    // The current account with the leading actor's record.
    ProfileRecord* PutProfile(bool music, bool effect)
    {
        // Needs the leading actor from SetUp, whose profile id is the key. The pointer p leads
        // into the local account, which ends with this method, so the record is looked up again
        // through the store for the caller.
        ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
        AccountRecord account;
        account.SetAccountName("setting");
        ProfileRecord* p = account.GetOrAddProfile(CharacterManager::GetInstance()->GetLeadingActor()->GetProfileId());
        p->musicOn = music;
        p->effectOn = effect;
        store->AddAccount(account, 0);
        store->SetCurrentAccountName("setting");
        return Stored();
    }
    // Looks the record up afresh on each call, so a check after a tap or a reload reads what the
    // store holds now and not an older pointer. Null when the account is not in the store.
    static ProfileRecord* Stored()
    {
        ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
        AccountRecord* account = store->FindAccount("setting");
        return account ? account->GetProfile(CharacterManager::GetInstance()->GetLeadingActor()->GetProfileId())
                       : nullptr;
    }
    // Settles after the tap, so callers can check the outcome on the next line.
    void TapPath(const char* path)
    {
        TapWidget(Find(path));
        Settle();
    }
    // A path that finds no widget counts as not shown, and nothing is dereferenced.
    static bool Shown(const char* path) { return Find(path) && Find(path)->isVisible(); }
};

} // namespace

// The two switches start with opposite values, music off and effects on, so a screen that mixed
// them up or showed a fixed default would fail.
TEST_F(SettingTest, OpeningReadsTheProfileWithoutRaisingTheSwitchesEvents)
{
    PutProfile(false, true);
    SettingController* screen = OpenScreen<SettingController>("Setting");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->GetMusicSwitch()->IsPressed());
    EXPECT_TRUE(screen->GetEffectSwitch()->IsPressed());
    EXPECT_TRUE(Shown("SettingWnd/SettingFrame/AudioPanel/IcoMOff"));
    EXPECT_FALSE(Shown("SettingWnd/SettingFrame/AudioPanel/IcoMOn"));
    EXPECT_TRUE(Shown("SettingWnd/SettingFrame/AudioPanel/IcoEOn"));
    // Nothing was stored by the opening.
    EXPECT_FALSE(Stored()->musicOn);
}

// Each switch is tapped away from its stored value, music from off to on and effects from on to
// off, which covers both directions of the write.
TEST_F(SettingTest, TheSwitchesWriteTheProfileAndTheClickSound)
{
    PutProfile(false, true);
    SettingController* screen = OpenScreen<SettingController>("Setting");
    ASSERT_NE(screen, nullptr);
    TapPath("SettingWnd/SettingFrame/AudioPanel/BtnSwitchM");
    EXPECT_TRUE(screen->GetMusicSwitch()->IsPressed());
    ASSERT_NE(Stored(), nullptr);
    EXPECT_TRUE(Stored()->musicOn);
    EXPECT_TRUE(Shown("SettingWnd/SettingFrame/AudioPanel/IcoMOn"));
    TapPath("SettingWnd/SettingFrame/AudioPanel/BtnSwitchE");
    // The effects switch also governs the click sound: with it off, asking for the sound is
    // expected to give 0.
    EXPECT_EQ(0u, BWUISystem::GetInstance()->PlayClickSound());
    EXPECT_FALSE(Stored()->effectOn);
    EXPECT_TRUE(Shown("SettingWnd/SettingFrame/AudioPanel/IcoEOff"));
    // The UI system is shared by the whole process and the tap above left its click sound off, so
    // it is turned on again for the tests that follow.
    BWUISystem::GetInstance()->SetClickSoundEnabled(true);
}

TEST_F(SettingTest, TheSwitchesKeepToTheProfileTheSelectionMadeAndSurviveAReload)
{
    // The server's record holds the character id first and the account id at offset 8; the selection
    // made the profile under the character id.
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Works on a copy of the actor's record and replaces just the eight bytes from offset 8,
    // leaving the character id in front as it was.
    uint8_t record[LeadingActor::kRecordSize];
    std::memcpy(record, actor->GetRecord(), sizeof(record));
    const uint64_t accountId = 5;
    std::memcpy(record + 8, &accountId, 8);
    actor->SetRecord(record);
    // Were the two ids equal, a lookup by the wrong one would find the same profile and the checks
    // below would prove nothing.
    ASSERT_NE(actor->GetProfileId(), actor->GetCharacterId());
    // The store keeps its rows under the channel in play.
    ChannelManager::GetInstance()->SetChannel(new LogoutChannel());
    // Comes after SetRecord and SetChannel, because the profile is keyed by the actor's id and the
    // account is stored under the channel.
    PutProfile(true, true);
    SettingController* screen = OpenScreen<SettingController>("Setting");
    ASSERT_NE(screen, nullptr);
    TapPath("SettingWnd/SettingFrame/AudioPanel/BtnSwitchM");
    ASSERT_NE(Stored(), nullptr);
    EXPECT_FALSE(Stored()->musicOn);
    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    // The tap must change the existing profile and not make a second one under account id 5.
    EXPECT_EQ(store->FindAccount("setting")->GetProfile(accountId), nullptr);
    // What was saved comes back from the database as the next start reads it.
    ASSERT_TRUE(store->Load());
    // Looked up again after the load. The tapped switch must come back off and the untouched one
    // still on.
    ASSERT_NE(Stored(), nullptr);
    EXPECT_FALSE(Stored()->musicOn);
    EXPECT_TRUE(Stored()->effectOn);
}

TEST_F(SettingTest, SignOutAsksFirstAndItsCancelKeepsTheAccount)
{
    // The pointer is kept so the counters can be read after the channel is handed to the manager.
    auto* channel = new LogoutChannel();
    ChannelManager::GetInstance()->SetChannel(channel);
    ASSERT_NE(OpenScreen<SettingController>("Setting"), nullptr);
    TapPath("SettingWnd/SettingFrame/BtnSignOut");
    // The cast gives null both for a missing controller and for one of another type, so the
    // assertion below covers the two cases.
    auto* boxes = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(PumpOpen(boxes));
    Settle();
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].text, "Sign out?");
    // The cancel answer leaves the account signed in.
    boxes->OnButton(1);
    Settle();
    EXPECT_EQ(0, channel->logouts);
    EXPECT_FALSE(boxes->HasCurrent());
}

TEST_F(SettingTest, TheConfirmedSignOutLogsTheChannelOut)
{
    auto* channel = new LogoutChannel();
    ChannelManager::GetInstance()->SetChannel(channel);
    ASSERT_NE(OpenScreen<SettingController>("Setting"), nullptr);
    TapPath("SettingWnd/SettingFrame/BtnSignOut");
    auto* boxes = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(PumpOpen(boxes));
    Settle();
    // Taps the real button instead of calling OnButton, which takes in the way from the widget to
    // the confirm callback.
    TapPath("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY");
    Settle();
    EXPECT_EQ(1, channel->logouts);
}

TEST_F(SettingTest, TheAwardPanelOpensTheGiftCodePopup)
{
    ASSERT_NE(OpenScreen<SettingController>("Setting"), nullptr);
    // This button has the same name as the music switch but sits under AwardPanel; only the full
    // path tells them apart.
    TapPath("SettingWnd/SettingFrame/AwardPanel/BtnSwitchM");
    // The controller need not exist right after the tap, so its arrival is awaited before it is
    // fetched and pumped open.
    ASSERT_TRUE(PumpUntil([] { return GameControllerManager::GetInstance()->HasController("ExchangeWnd"); }));
    EXPECT_TRUE(PumpOpen(GameControllerManager::GetInstance()->GetController("ExchangeWnd")));
}

TEST_F(SettingTest, TheExitBoxEndsTheGameOnlyWhenConfirmed)
{
    auto* channel = new LogoutChannel();
    ChannelManager::GetInstance()->SetChannel(channel);
    ASSERT_NE(OpenScreen<SettingController>("Setting"), nullptr);
    TapPath("SettingWnd/SettingFrame/BtnExit");
    auto* boxes = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(PumpOpen(boxes));
    Settle();
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].text, "Quit?");
    // Answer 1 cancels and answer 0, further down, confirms. Both counters must stay at 0 here.
    boxes->OnButton(1);
    Settle();
    EXPECT_EQ(0, channel->exits);
    EXPECT_EQ(0, channel->logouts);
    TapPath("SettingWnd/SettingFrame/BtnExit");
    // The first box has been answered, so the second tap has to bring up a new current one before
    // it can be confirmed.
    ASSERT_TRUE(WaitFor([boxes] { return boxes->HasCurrent(); }));
    boxes->OnButton(0);
    Settle();
    EXPECT_EQ(1, channel->exits);
    // Sign-out and exit share one confirm callback; an unchanged logout count shows that it told
    // the two boxes apart.
    EXPECT_EQ(0, channel->logouts);
}

TEST_F(SettingTest, MusicOnRestartsTheMapsMusicAndOpeningRestartsNothing)
{
    ember::EMPlatformFileProtocol* files = ember::EMFileUtils::sharedFileUtils();
    ember::EMResourceInfo info;
    info.name = "theme.wav";
    info.sourcePath = "theme.wav";
    info.package = "music/theme.wav";
    // The names have to agree along the chain: the map row's music_file is the resource name
    // theme.wav, and the resource's package is the path below the bundle root where the tone is
    // written.
    ember::EMResourceManager::sharedResourceManager()->addResource("theme.wav", nullptr, info);
    std::filesystem::create_directories(files->getBundleRootPath() + "music");
    audiotest::writeToneWav(files->getBundleRootPath() + "music/theme.wav", 2.0, 22050, 1, 16);
    Put("map.xml", "<r><m map_id=\"1\" type=\"0\" data_file=\"v.json\" music_file=\"theme.wav\"/></r>");
    Put("map_npc.xml", "<r/>");
    Put("map_portal.xml", "<r/>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    // Must precede EnterMap, since the stored music setting decides whether entering the map
    // starts its music.
    PutProfile(false, true);
    MapScene* map = GameMapManager::GetInstance()->GetMapScene();
    ASSERT_NE(map, nullptr);
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("bundle_key_map_id", 1);
    bundle->PutInt32("bundle_key_map_type", 0);
    map->EnterMap(bundle);
    // Gives up the reference taken by CreateRetained; the bundle is not used after this.
    bundle->release();
    ASSERT_EQ(1, map->GetMapId());
    ember::AudioEngine* audio = ember::AudioEngine::sharedEngine();
    ASSERT_NE(audio, nullptr);
    // The music is off in the profile: the map entered silent, and opening the popup plays nothing.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    SettingController* screen = OpenScreen<SettingController>("Setting");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    TapPath("SettingWnd/SettingFrame/AudioPanel/BtnSwitchM");
    ASSERT_NE(Stored(), nullptr);
    EXPECT_TRUE(Stored()->musicOn);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The second tap goes back from on to off, so the playing music must stop as well as the
    // stored value change.
    TapPath("SettingWnd/SettingFrame/AudioPanel/BtnSwitchM");
    EXPECT_FALSE(Stored()->musicOn);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Drops the shared manager, so the entered map does not carry over into the next test.
    GameMapManager::DestroyInstance();
}
