// The activity hub through its layout and the loopback peer: the list's first entry asked at opening,
// the selection frame moving only with the stored reply, the month card's claim buttons, server time
// in UTC+8 on any device, the recharge goals' period place and markers, the online award compared
// with the stored counter, the notices' hours and go buttons, the elite rows, and the lucky box from
// the confirmation through the box animation to the hero reveal.
#include "../copy/CopyFixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ActivityController.h"
#include "ActivityData.h"
#include "BWBundle.h"
#include "BWRichParser.h"
#include "BWUIAtlasLabel.h"
#include "BWUIGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "GameRandom.h"
#include "SkillConfig.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

// Both prefixes end in a slash because F and P append a widget's path straight to them. kPage is
// kFrame plus one level, so F("ActivityBkg/ActivityHeroWnd/free") and P("ActivityHeroWnd/free")
// name the same widget.
const char kFrame[] = "ActivityWnd/ActivityFrame/";
const char kPage[] = "ActivityWnd/ActivityFrame/ActivityBkg/";

// Bodies are built as plain byte runs with no padding between fields, so a record's fields must be
// appended in wire order and at their full width. `more` must not be `body` itself: inserting a
// vector's own range into it is undefined.
void Append(std::vector<uint8_t>& body, const std::vector<uint8_t>& more)
{
    body.insert(body.end(), more.begin(), more.end());
}

// A char[size] field.
std::vector<uint8_t> TextField(const std::string& text, size_t size)
{
    // The zero fill pads a short text: "act_list_5.png" takes 14 of 64 bytes and 50 zeros follow.
    // A text as long as the field, or longer, is cut at `size` and leaves no terminating zero.
    std::vector<uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), size));
    return field;
}

// One entry of the list reply. OpenHub completes it to 80 bytes: kind, id and a 1 as words, a
// 64-byte picture name, and a closing zero word.
struct Notice
{
    uint32_t kind, id;
};

class ActivityTest : public copytest::CopyFixture
{
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the set-up would go on over a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The tables are put among the test's own files first, since the LoadSync that follows has
        // to find them there.
        for (const char* table : { "skill.xml", "skill_lv.xml", "skill_effect.xml", "hero_fight_order.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
        const std::string text = commontest::ReadLayout("Activity.xml");
        // Collects each picture name in the layout as the text between the last quote before
        // ".png" and the end of ".png". With the quote at 10 and ".png" at 13, `from` is 11 and
        // the length 13 + 4 - 11 = 6, as in "bg.png". A name must follow its quote directly. The
        // search resumes at + 4, past the match just used.
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            AddImage(text.substr(from, at + 4 - from), 90, 90, 90, 16, 16);
        }
        // These names are added by hand because the scan finds just what the layout itself names,
        // while the hub also sets pictures at run time. The lucky box test reads several of them
        // back, among them the opened box and avatar_100401.png.
        for (const char* picture : { "icon_4001.png", "icon_4002.png", "unknow.png", "comm_bkg_hero_0.png",
                                     "comm_frame_hero_0_0.png", "lottery_new_award_box_open.png",
                                     "avatar_100401.png", "skill_1001.png", "skill_1002.png", "skill_1003.png",
                                     "skill_1004.png", "commn_obj_bkg.png", "comm_frame_obj_0.png",
                                     "comm_frame_obj_1.png", "comm_frame_obj_2.png", "comm_frame_obj_3.png" }) {
            AddImage(picture, 200, 160, 60, 16, 16);
        }
        AddImage("recharge_vip_2.png", 200, 40, 40, 16, 16);
        Register("Activity");
        StandIns({ "ShowHeroWnd", "RechargeWnd", "DaySignWnd" });
        MakeActor({});
    }

    // The list reply: the processer stores it and opens the hub.
    ActivityController* OpenHub(const std::vector<Notice>& notices)
    {
        // Code, the 10000 that each reply body in these tests carries second, then the number of
        // entries. The count must match the records appended below, as nothing else marks where
        // the list ends.
        std::vector<uint8_t> body = U32s({ 9108, 10000, uint32_t(notices.size()) });
        for (const Notice& n : notices) {
            Append(body, U32s({ n.kind, n.id, 1 }));
            Append(body, TextField("act_list_" + std::to_string(n.kind) + ".png", 64));
            Append(body, U32s({ 0 }));
        }
        Play(9002, body);
        auto* hub = dynamic_cast<ActivityController*>(GameControllerManager::GetInstance()->GetController("ActivityWnd"));
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function returning
        // void. The pointer can therefore come back null, and callers assert it before use.
        EXPECT_NE(hub, nullptr);
        if (hub) {
            EXPECT_TRUE(PumpOpen(hub));
        }
        return hub;
    }

    // The activity requests the client sent after the first `from`, as words.
    std::vector<std::vector<uint32_t>> Requests(size_t from)
    {
        std::vector<std::vector<uint32_t>> out;
        // Asking for from + 1 frames waits for at least one new request. When a step sends
        // several, the caller first waits for the full number, as the award table test does with
        // from + 5; otherwise a late one could be left out. With nothing new the loop does not run
        // and the result is empty.
        const auto frames = Sent(9001, from + 1);
        for (size_t i = from; i < frames.size(); ++i) {
            // The body is copied into words instead of being read in place, which avoids unaligned
            // access. A tail shorter than four bytes would be dropped by the division.
            std::vector<uint32_t> words(frames[i].body.size() / 4);
            std::memcpy(words.data(), frames[i].body.data(), words.size() * 4);
            out.push_back(words);
        }
        return out;
    }
    size_t Count(uint16_t type)
    {
        // Queued messages are flushed first, then the peer is given a bounded time for one frame
        // more than it has. When nothing is on its way the wait simply runs out. That makes the
        // result usable both as a baseline before a step and as proof that a step sent nothing.
        Network::GetInstance()->SendQueued();
        peer.WaitForFrames(peer.GetFrames().size() + 1, 100);
        return peer.GetFramesOfType(type).size();
    }

    // A timed page (9124, 9128, 9136): counter, pictures, period, rows and award states.
    static std::vector<uint8_t> TimedPage(uint32_t code, uint32_t counter, uint32_t start, uint32_t end,
                                          const std::vector<std::vector<uint8_t>>& rows,
                                          const std::map<uint32_t, uint32_t>& states)
    {
        // The part before the rows is 216 bytes: three words, three 64-byte names, then start, end
        // and row count. After the rows come a count and eight bytes for each state. Three 32-byte
        // awards with one state make 216 + 96 + 4 + 8 = 324 bytes.
        std::vector<uint8_t> body = U32s({ code, 10000, counter });
        for (const char* picture : { "", "act_page_5.png", "act_dscp_5.png" }) {
            Append(body, TextField(picture, 64));
        }
        Append(body, U32s({ start, end, uint32_t(rows.size()) }));
        for (const auto& row : rows) {
            Append(body, row);
        }
        Append(body, U32s({ uint32_t(states.size()) }));
        // The map sends the states in ascending id order and at most one for an id. A row whose id
        // has no entry is judged by the counter instead, which the recharge and online tests rely
        // on.
        for (const auto& s : states) {
            Append(body, U32s({ s.first, s.second }));
        }
        return body;
    }
    static std::vector<uint8_t> Goal(uint32_t id, uint32_t type, uint32_t target)
    {
        // A goal row is 552 bytes: three words, a 512-byte text and seven words. The target is
        // compared with the page's counter; 4001 and 1 are the first award slot and the remaining
        // slots are zero.
        std::vector<uint8_t> row = U32s({ id, type, 0 });
        Append(row, TextField("Recharge goal", 512));
        Append(row, U32s({ target, 4001, 1, 0, 0, 0, 0 }));
        return row;
    }
    static std::vector<uint8_t> Award(uint32_t id, uint32_t requirement)
    {
        // The requirement is in minutes while the page's counter is in seconds, so Award(2, 30)
        // can be taken from 1800 on. The four words fill 16 bytes and the resize pads the row to
        // its 32.
        std::vector<uint8_t> row = U32s({ id, requirement, 4001, 2 });
        row.resize(32, 0);
        return row;
    }

    template <class T>
    static T* P(const std::string& tail)
    {
        // The result is null both when no widget has that path and when the widget is of another
        // type, so callers that go on to use it assert it first.
        return dynamic_cast<T*>(Find((std::string(kPage) + tail).c_str()));
    }
    static BWUIWidget* F(const std::string& tail) { return Find((std::string(kFrame) + tail).c_str()); }
    // A widget that is not found counts as not shown. An EXPECT_FALSE alone therefore also passes
    // on a mistyped name; the tests mostly pair it with a check where the same name is shown.
    static bool Shown(BWUIWidget* w) { return w && w->isVisible(); }
    // Passes a null cell on as null, so lookups can be nested, as in CellPart(CellPart(cell,
    // "bg"), "wait"), and the result handed to Shown or Rich without a check at each level.
    static BWUIWidget* CellPart(BWUIWidget* cell, const char* name) { return cell ? cell->FindWidgetByName(name) : nullptr; }
    static std::string Rich(BWUIWidget* w)
    {
        auto* label = dynamic_cast<BWUIRichLabel*>(w);
        return label ? label->GetText() : "<none>";
    }
    static std::string Atlas(BWUIWidget* w)
    {
        auto* label = dynamic_cast<BWUIAtlasLabel*>(w);
        return label ? label->GetText() : "<none>";
    }
    template <class... A>
    static std::string Format(uint32_t id, const A&... args)
    {
        // Expected texts come from the same language table the hub uses, so a check covers the
        // text id and its arguments and does not depend on wording. Numbers are passed as
        // unsigned, such as 8u.
        return GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(id, args...);
    }
    static bool IsActive(const char* window)
    {
        GameControllerManager* m = GameControllerManager::GetInstance();
        // HasController is asked first, so GetController is called only for a window the manager
        // already knows.
        return m->HasController(window) && m->GetController(window)->IsActive();
    }
};

TEST(ActivityTimeTest, ServerTimeIsShownInUtcPlusEightWhateverTheDeviceZone)
{
    const char* before = std::getenv("TZ");
    // The value is copied because setenv may invalidate the text that getenv returned. After the
    // loop `before` serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    for (const char* zone : { "UTC", "America/New_York", "Asia/Tokyo" }) {
        setenv("TZ", zone, 1);
        // tzset makes the C library take up the new TZ, so a formatter that used local time would
        // give a different answer for each zone.
        tzset();
        // 1700000000 is 2023-11-14 22:13:20 in UTC, and eight hours more is 06:13:20 on the 15th.
        // The moment is chosen well: UTC and New York are still on the 14th, so the date check
        // catches a missed shift too, and Tokyo, one hour ahead, differs in the time.
        EXPECT_EQ(ActivityController::FormatServerTime(1700000000u), "2023-11-15 06:13:20") << zone;
        EXPECT_EQ(ActivityController::FormatServerDate(1700000000u), "2023-11-15") << zone;
    }
    if (before) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again and not set to "", because the C library
        // treats an empty TZ differently from none.
        unsetenv("TZ");
    }
    tzset();
}

TEST(ActivityTimeTest, TheFirstGoalsTypePicksThePeriodLabelAndTheGridsOffset)
{
    // Types 3, 2 and 1 give places 0, 1 and 2, which are the left, middle and right period labels,
    // with the grid's left offset growing to match. Types 4 and 0 stand for values outside that
    // range: they give -1.
    const struct
    {
        uint32_t type;
        int place;
        float offset;
    } cases[] = { { 3, 0, 0.0f }, { 2, 1, 135.0f }, { 1, 2, 227.0f }, { 4, -1, -1.0f }, { 0, -1, -1.0f } };
    for (const auto& c : cases) {
        // The offset is preset in each round, so a value from the round before cannot satisfy a
        // check, and for an unknown type the expected -1.0f is this preset still in place.
        float offset = -1.0f;
        EXPECT_EQ(ActivityController::ChargeTimePlace(c.type, &offset), c.place) << c.type;
        EXPECT_EQ(offset, c.offset) << c.type;
    }
}

TEST_F(ActivityTest, OpeningAsksForTheFirstEntryAndTheFrameMovesOnlyWithTheStoredReply)
{
    // The baseline is taken before the hub opens, because opening is itself what sends the first
    // request.
    const size_t from = Count(9001);
    ActivityController* hub = OpenHub({ { 1, 11 }, { 5, 15 } });
    ASSERT_NE(hub, nullptr);
    auto asked = Requests(from);
    ASSERT_EQ(asked.size(), 1u);
    // A month card entry is asked for by the code alone. The timed entry further down also carries
    // its id: 9123 and then 15.
    EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9109 }));
    auto* list = P<BWUIGridView>("ActivityListGrid");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->CellAtIndex(1), nullptr);
    // Only the entry asked for was marked viewed.
    EXPECT_EQ(DynamicData::GetInstance()->GetData<ActivityData>()->GetNotice(0).viewed, 1u);
    EXPECT_EQ(DynamicData::GetInstance()->GetData<ActivityData>()->GetNotice(1).viewed, 0u);

    // No days left: neither claim button.
    Play(9002, U32s({ 9110, 10000, 0, 0, 30, 0 }));
    EXPECT_TRUE(Shown(P<BWUIWidget>("MonthCardsActivity")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGetAward")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGeted")));
    EXPECT_TRUE(Shown(CellPart(list->CellAtIndex(0), "select_box")));
    // The Buy says what the card costs: the recharge offer's price in base_data.xml.
    EXPECT_EQ(Rich(P<BWUIWidget>("MonthCardsActivity/BuyPrice")), "¥30");
    // Days left, not claimed: the claim, whose reply leaves only the claimed button; its tap explains.
    Play(9002, U32s({ 9110, 10000, 5, 0, 30, 1, 4001, 2 }));
    EXPECT_EQ(Atlas(P<BWUIWidget>("MonthCardsActivity/LeftDayNum")), "5");
    // Each award cell says what it gives: the daily gold, then the card's own awards.
    auto* cards = dynamic_cast<BWUIGridView*>(P<BWUIWidget>("MonthCardsActivity/MonthCardsGrid"));
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(cards->CellAtIndex(1), nullptr);
    EXPECT_EQ(Rich(CellPart(cards->CellAtIndex(0), "Num")) + " " + Rich(CellPart(cards->CellAtIndex(0), "Name")), "30 Gold");
    EXPECT_EQ(Rich(CellPart(cards->CellAtIndex(1), "Num")) + " " + Rich(CellPart(cards->CellAtIndex(1), "Name")),
              "2 Healing Herb");
    ASSERT_TRUE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGetAward")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGeted")));
    Settle();
    // Counted again right before the tap, so that Requests returns just what the tap sent and not
    // the opening's request.
    const size_t claim = Count(9001);
    TapWidget(P<BWUIWidget>("MonthCardsActivity/BtnGetAward"));
    asked = Requests(claim);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9111 }));
    Play(9002, U32s({ 9112, 10000, 1, 100, 200, 0 }));
    EXPECT_FALSE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGetAward")));
    ASSERT_TRUE(Shown(P<BWUIWidget>("MonthCardsActivity/BtnGeted")));
    // The claim's toast holds every touch until its layout has loaded (on a loader thread).
    if (ember::brightwork::BWUIController* toasts = GameControllerManager::GetInstance()->GetController("ToastWnd")) {
        if (toasts->IsOpening()) {
            ASSERT_TRUE(PumpOpen(toasts));
        }
    }
    Settle();
    TapWidget(P<BWUIWidget>("MonthCardsActivity/BtnGeted"));
    // After the claim's own toast, which first stays its time: counted in frames, since a loaded
    // machine gives a wall-clock bound too few of them.
    const std::string explained = Format(20012003u);
    bool explainedShown = false;
    // At most 1500 frames of 0.02 s, 30 s of stepped time; the loop ends at the first frame that
    // has the text.
    for (int frame = 0; frame < 1500 && !explainedShown; ++frame) {
        Frame(0.02f);
        // ShownToasts also lists texts still waiting for the toast window to open, so the
        // explanation is found whether it is already on screen or queued for the window.
        const auto toasts = ShownToasts();
        explainedShown = std::find(toasts.begin(), toasts.end(), explained) != toasts.end();
    }
    EXPECT_TRUE(explainedShown);

    // The second entry: asked by its id; the page and frame stay until its reply.
    const size_t second = Count(9001);
    TapWidget(CellPart(list->CellAtIndex(1), "BtnActivityInfo"));
    asked = Requests(second);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9123, 15 }));
    EXPECT_TRUE(Shown(CellPart(list->CellAtIndex(0), "select_box")));
    EXPECT_FALSE(Shown(CellPart(list->CellAtIndex(1), "select_box")));
    EXPECT_TRUE(Shown(P<BWUIWidget>("MonthCardsActivity")));
    // The reply to the request above. This is the step that moves the frame, clears the entry's
    // hint and swaps the page; the checks before it show that the tap alone changed none of them.
    Play(9002, TimedPage(9124, 0, 0, 0, { Award(1, 0) }, {}));
    EXPECT_FALSE(Shown(CellPart(list->CellAtIndex(0), "select_box")));
    EXPECT_TRUE(Shown(CellPart(list->CellAtIndex(1), "select_box")));
    EXPECT_FALSE(Shown(CellPart(list->CellAtIndex(1), "hint")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("MonthCardsActivity")));
    EXPECT_TRUE(Shown(P<BWUIWidget>("OnlineAwardWnd")));
    // A period starting at 0 is no date.
    EXPECT_EQ(Rich(P<BWUIWidget>("OnlineAwardWnd/dscp/activity_time")), Format(20100403u));
}

TEST_F(ActivityTest, FirstRechargeGrowthPlanAndTheMonthCardsAwardTable)
{
    const size_t from = Count(9001);
    ActivityController* hub = OpenHub({ { 2, 12 }, { 3, 13 }, { 1, 11 } });
    ASSERT_NE(hub, nullptr);
    // After five names, which may be empty, the words are the amount recharged, the target of 100,
    // a zero, the claimed flag, a zero, the gold, and one award of two 4001.
    auto firstRecharge = [](uint32_t claimed, uint32_t recharged) {
        std::vector<uint8_t> body = U32s({ 9114, 10000 });
        for (int i = 0; i < 5; ++i) {
            Append(body, TextField("", 64));
        }
        Append(body, U32s({ recharged, 100, 0, claimed, 0, 300, 1, 4001, 2 }));
        return body;
    };
    // Below the target the player is sent to recharge, at exactly 100 the claim appears, and once
    // claimed neither button is left. Each reply repaints the same open page, so a button left
    // over from the case before would fail the next one.
    const struct
    {
        uint32_t claimed, recharged;
        bool get, go;
    } recharges[] = { { 0, 50, false, true }, { 0, 100, true, false }, { 1, 100, false, false } };
    for (const auto& c : recharges) {
        Play(9002, firstRecharge(c.claimed, c.recharged));
        EXPECT_EQ(Shown(P<BWUIWidget>("FirstRechargeActivity/BtnGetAward")), c.get) << c.claimed << c.recharged;
        EXPECT_EQ(Shown(P<BWUIWidget>("FirstRechargeActivity/BtnGoRecharge")), c.go) << c.claimed << c.recharged;
    }
    EXPECT_EQ(Atlas(P<BWUIWidget>("FirstRechargeActivity/GetGoldNum")), "300");
    EXPECT_FALSE(Shown(P<BWUIWidget>("FirstRechargeActivity/GetGoldNum_eng")));

    // A growth-plan row whose level is reached offers its claim only from VIP level 1.
    auto* list = P<BWUIGridView>("ActivityListGrid");
    ASSERT_NE(list, nullptr);
    TapWidget(CellPart(list->CellAtIndex(1), "BtnActivityInfo"));
    // One row with id 7. The id comes back in the claim request 9119, the 2 as the row's VIP label
    // and the 500 as its number.
    std::vector<uint8_t> growth = U32s({ 9118, 10000, 1, 7 });
    Append(growth, std::vector<uint8_t>(64, 0));
    Append(growth, U32s({ 1, 100, 2, 0, 500 }));
    Append(growth, std::vector<uint8_t>(64, 0));
    auto* grid = P<BWUIGridView>("GrowthPlanActivity/GrowthPlanGrid");
    ASSERT_NE(grid, nullptr);
    // The level is set before the reply is played, because the row's buttons are chosen while the
    // reply fills the grid. Level 1 comes last so that BtnGet is showing for the tap below.
    for (uint32_t vip : { 0u, 1u }) {
        CharacterManager::GetInstance()->GetLeadingActor()->SetVipLevel(vip);
        Play(9002, growth);
        EXPECT_EQ(Shown(CellPart(grid->CellAtIndex(0), "BtnGet")), vip == 1) << vip;
        EXPECT_EQ(Shown(CellPart(grid->CellAtIndex(0), "BtnNotDone")), vip == 0) << vip;
    }
    EXPECT_EQ(Rich(CellPart(grid->CellAtIndex(0), "VipNum")), "500");
    EXPECT_EQ(Atlas(CellPart(grid->CellAtIndex(0), "DscpVipLvNum")), "2");
    Settle();
    TapWidget(CellPart(grid->CellAtIndex(0), "BtnGet"));

    // The month card's award table: goods 101 and the first three of five awards.
    TapWidget(CellPart(list->CellAtIndex(2), "BtnActivityInfo"));
    Play(9002, U32s({ 9110, 10000, 3, 0, 30, 0 }));
    Settle();
    TapWidget(P<BWUIWidget>("MonthCardsActivity/BtnMoreAward"));
    // One row for VIP 2: 30 gold, then five pairs of goods and count. The gold takes slot 1 and
    // the pairs fill slots 2 to 4, so slot 4 shows the third pair, 4001 with "/3", and the last
    // two pairs have no slot.
    Play(9002, U32s({ 9122, 10000, 1, 2, 30, 5, 4001, 1, 4002, 2, 4001, 3, 4002, 4, 4001, 5 }));
    // Every request has reached the peer before they are read.
    Sent(9001, from + 5);
    const auto asked = Requests(from);
    // In order: the first entry asked at opening, the tap on the growth plan, its claim for row 7,
    // the tap on the month card and the request for its award table. The baseline dates from
    // before the hub opened, so all five are included.
    const std::vector<std::vector<uint32_t>> expected = { { 9113 }, { 9117 }, { 9119, 7 }, { 9109 }, { 9121 } };
    EXPECT_EQ(asked, expected);
    ASSERT_TRUE(Shown(F("MonthCardsAllAwardInfoWnd")));
    auto* table = dynamic_cast<BWUIGridView*>(F("MonthCardsAllAwardInfoWnd/Bkg/MonthCardsAllAwardGrid"));
    ASSERT_NE(table, nullptr);
    BWUIWidget* row = table->CellAtIndex(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Atlas(CellPart(row, "Num_1")), "/30");
    EXPECT_EQ(Atlas(CellPart(row, "Num_4")), "/3");
    EXPECT_EQ(Rich(CellPart(row, "Name_1")), "Gold");
    EXPECT_EQ(Rich(CellPart(row, "Name_4")), "Healing Herb");
    EXPECT_EQ(CellPart(CellPart(row, "Img_1"), "btn")->GetUserIntB(), 101);
    EXPECT_EQ(CellPart(CellPart(row, "Img_4"), "btn")->GetUserIntB(), 4001);
    EXPECT_EQ(CellPart(row, "vip_icon")->GetSingleSpriteState().GetImage(0), "recharge_vip_2.png");
    TapWidget(F("MonthCardsAllAwardInfoWnd/Bkg/BtnClose"));
    EXPECT_FALSE(Shown(F("MonthCardsAllAwardInfoWnd")));

    // A row of one award in the reused cell leaves the slots past it blank: no count of nothing and no
    // picture of the earlier row's awards.
    Settle();
    TapWidget(P<BWUIWidget>("MonthCardsActivity/BtnMoreAward"));
    Play(9002, U32s({ 9122, 10000, 1, 1, 120, 1, 4001, 1 }));
    ASSERT_TRUE(Shown(F("MonthCardsAllAwardInfoWnd")));
    // The cell is asked for again because the second reply refills the table, and the earlier
    // pointer need not be the cell now in use.
    row = table->CellAtIndex(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Atlas(CellPart(row, "Num_1")), "/120");
    EXPECT_EQ(Atlas(CellPart(row, "Num_2")), "/1");
    EXPECT_EQ(Atlas(CellPart(row, "Num_3")), "");
    EXPECT_EQ(Atlas(CellPart(row, "Num_4")), "");
    EXPECT_EQ(Rich(CellPart(row, "Name_2")), "Healing Herb");
    EXPECT_EQ(Rich(CellPart(row, "Name_3")), "");
    EXPECT_TRUE(Shown(CellPart(row, "Img_2")));
    EXPECT_FALSE(Shown(CellPart(row, "Img_3")));
    EXPECT_FALSE(Shown(CellPart(row, "Img_4")));
}

TEST_F(ActivityTest, GoodsAndSkillIconsExplainOnTouchDownAndCloseTheTipOnRelease)
{
    // The tip has its own layout, so its pictures are gathered with the same scan as in SetUp
    // before the window is registered.
    const std::string tip = commontest::ReadLayout("DetailTip.xml");
    for (size_t at = tip.find(".png"); at != std::string::npos; at = tip.find(".png", at + 4)) {
        const size_t from = tip.find_last_of("\"", at) + 1;
        AddImage(tip.substr(from, at + 4 - from), 90, 90, 90, 16, 16);
    }
    Register("DetailTip");
    ActivityController* hub = OpenHub({ { 1, 11 }, { 7, 17 } });
    ASSERT_NE(hub, nullptr);
    Play(9002, U32s({ 9110, 10000, 3, 0, 30, 1, 4001, 2 }));
    auto* cards = P<BWUIGridView>("MonthCardsActivity/MonthCardsGrid");
    ASSERT_NE(cards, nullptr);
    // Cell 0 is the daily gold, so the reply's one award, 4001, is in cell 1.
    BWUIWidget* look = CellPart(cards->CellAtIndex(1), "BtnLook");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetUserIntB(), 4001);
    Settle();
    // Opened, not only opening: a tip still opening ignores the release's notice.
    auto tipOpen = [] {
        GameControllerManager* m = GameControllerManager::GetInstance();
        return m->HasController("DetailTipWnd") && m->GetController("DetailTipWnd")->IsOpened();
    };
    const EMCoord goods = Centre(look);
    Touch(0, goods.x, goods.y);
    ASSERT_TRUE(WaitFor(tipOpen));
    Touch(2, goods.x, goods.y);
    Settle();
    EXPECT_FALSE(tipOpen());

    auto* list = P<BWUIGridView>("ActivityListGrid");
    TapWidget(CellPart(list->CellAtIndex(1), "BtnActivityInfo"));
    std::vector<uint8_t> page = U32s({ 9132, 10000 });
    for (const char* picture : { "", "act_page_7.png", "act_dscp_7.png" }) {
        Append(page, TextField(picture, 64));
    }
    Append(page, U32s({ 0, 0, 100401, 0, 20, 1 }));
    Play(9002, page);
    BWUIWidget* skill = P<BWUIWidget>("ActivityHeroWnd/skill_1/icon");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetUserIntB(), 1002);
    Settle();
    const EMCoord at = Centre(skill);
    Touch(0, at.x, at.y);
    ASSERT_TRUE(WaitFor(tipOpen));
    // The release lands 200 points away on both axes, off the icon: the tip has to close wherever
    // the finger is lifted.
    Touch(2, at.x + 200, at.y + 200);
    Settle();
    EXPECT_FALSE(tipOpen());
}

// The drawn hero arrives before its skills; a passive one (Inner Calm: wit 6 at its first level)
// counts in its attributes at once, with no rune record in the reply to recompute it.
TEST_F(ActivityTest, ADrawnHerosPassiveSkillCountsInItsAttributesAtOnce)
{
    CharacterData* heroes = DynamicData::GetInstance()->GetData<CharacterData>();
    ASSERT_NE(heroes, nullptr);
    // The records are value-initialised so that every field not set here is zero, then sent as
    // their raw bytes. That works only while the structs match the wire layout byte for byte.
    HeroRecord sage{};
    sage.dbId = 7001;
    sage.cfgId = 100401;
    sage.secondId = 1;
    sage.star = 2;
    sage.heroClass = 1;
    sage.level = 1;
    HeroSkillEntry calm{};
    calm.skillDbId = 9001;
    calm.secondId = 1;
    // This ties the skill to the hero by the hero's database id, 7001, and not by its
    // configuration id, 100401. The 9001 above is the skill's own record id and has nothing to do
    // with the message type of the same number.
    calm.heroId = 7001;
    calm.skillId = 1006;
    calm.level = 1;
    // The last word is the number of hero records. The hero follows, then a count of 1 with its
    // skill, then a rune count of 0. The skill is thus read after the hero has already been
    // stored, the order in which its effect on the attributes could be lost.
    std::vector<uint8_t> result = U32s({ 9134, 10000, 0, 60, 80, 1000, 1, 100401, 2, 0, 0, 0, 1 });
    const auto* hero = reinterpret_cast<const uint8_t*>(&sage);
    Append(result, std::vector<uint8_t>(hero, hero + sizeof(sage)));
    Append(result, U32s({ 1 }));
    const auto* skill = reinterpret_cast<const uint8_t*>(&calm);
    Append(result, std::vector<uint8_t>(skill, skill + sizeof(calm)));
    Append(result, U32s({ 0 }));
    Play(9002, result);
    const Hero* drawn = heroes->GetHero(7001);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->GetAttribute(5), nullptr);
    EXPECT_FLOAT_EQ(drawn->GetAttribute(5)->second, 6.0f);
}

TEST_F(ActivityTest, AnEmptyListAsksForNothing)
{
    const size_t from = Count(9001);
    ActivityController* hub = OpenHub({});
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetSelectedKind(), -1);
    // Count waits a moment for anything still on its way, so equal numbers mean that no request
    // was sent and not that one was merely late.
    EXPECT_EQ(Count(9001), from);
}

TEST_F(ActivityTest, RechargeGoalsPlaceThePeriodByTheFirstTypeAndMarkEachRowByItsState)
{
    ASSERT_NE(OpenHub({ { 4, 14 } }), nullptr);
    // Goal 1 of type 2 in state 6; goal 2 of type 3 below its target; goal 3 of type 1 reached.
    Play(9002, TimedPage(9128, 100, 1700000000u, 1700086400u, { Goal(1, 2, 10), Goal(2, 3, 500), Goal(3, 1, 50) },
                         { { 1, 6 } }));
    ASSERT_TRUE(Shown(P<BWUIWidget>("ChargeAct1Wnd")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("ChargeAct1Wnd/dscp/activity_time_left")));
    EXPECT_TRUE(Shown(P<BWUIWidget>("ChargeAct1Wnd/dscp/activity_time_middle")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("ChargeAct1Wnd/dscp/activity_time_right")));
    EXPECT_EQ(Rich(P<BWUIWidget>("ChargeAct1Wnd/dscp/activity_time_middle")),
              Format(20000144u, "2023-11-15 06:13:20", "2023-11-16 06:13:20"));
    auto* grid = P<BWUIGridView>("ChargeAct1Wnd/charge1Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetOffsetLeft(), 135.0f);
    const char* const parts[] = { "complete", "over_due", "doing", "not_open", "get", "BtnNotDone", "geted", "charge" };
    // Gathers the visible parts in the order of `parts`, so expected lists must follow that order.
    // Comparing the whole list also catches a marker that is shown in addition to the right one.
    auto shownParts = [&](int row) {
        std::vector<std::string> on;
        for (const char* part : parts) {
            if (Shown(CellPart(grid->CellAtIndex(row), part))) {
                on.push_back(part);
            }
        }
        return on;
    };
    EXPECT_EQ(shownParts(0), std::vector<std::string>{});
    EXPECT_TRUE(Shown(CellPart(grid->CellAtIndex(0), "bg_orange")));
    EXPECT_EQ(shownParts(1), (std::vector<std::string>{ "doing", "BtnNotDone" }));
    EXPECT_EQ(shownParts(2), (std::vector<std::string>{ "complete", "get" }));
    EXPECT_EQ(Rich(CellPart(grid->CellAtIndex(1), "dscp")), "Recharge goal");

    // The claim sends whatever the row shows; the first slot names its goods.
    const size_t from = Count(9001);
    TapWidget(CellPart(grid->CellAtIndex(2), "get"));
    const auto asked = Requests(from);
    ASSERT_EQ(asked.size(), 1u);
    // 14 is the activity's id from the list reply and 3 the id of the goal in the tapped row.
    EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9129, 14, 3 }));
}

TEST_F(ActivityTest, AnOnlineAwardWaitsForTheStoredSecondsWhateverTheRunningClockShows)
{
    ASSERT_NE(OpenHub({ { 5, 15 } }), nullptr);
    // 1700 stored seconds are 28 minutes 20. The second award needs 30 minutes, 1800 seconds, and
    // the third 3600; the first has state 1, already taken.
    Play(9002, TimedPage(9124, 1700, 0, 0, { Award(1, 0), Award(2, 30), Award(3, 60) }, { { 1, 1 } }));
    auto* table = P<BWUITableView>("OnlineAwardWnd/OnlineGrid");
    ASSERT_NE(table, nullptr);
    // One award taken: the table starts at the second row.
    table->ScrollToIndex(0, false);
    Frame(0);
    auto bg = [&](int row, const char* part) { return Shown(CellPart(CellPart(table->CellAtIndex(row), "bg"), part)); };
    EXPECT_TRUE(bg(0, "geted"));
    EXPECT_TRUE(bg(1, "wait"));
    EXPECT_TRUE(bg(2, "wait"));
    EXPECT_EQ(Rich(CellPart(table->CellAtIndex(1), "num")), "X2");
    Frame(1.0f);
    EXPECT_EQ(Atlas(P<BWUIWidget>("OnlineAwardWnd/minutes")), "28");
    // Ten minutes on the clock: the labels run past half an hour, the row still waits.
    commontest::FakeSeconds() += 600;
    Frame(1.0f);
    EXPECT_EQ(Atlas(P<BWUIWidget>("OnlineAwardWnd/hour")), "00");
    EXPECT_EQ(Atlas(P<BWUIWidget>("OnlineAwardWnd/minutes")), "38");
    EXPECT_EQ(Atlas(P<BWUIWidget>("OnlineAwardWnd/second")), "20");
    EXPECT_TRUE(bg(1, "wait"));
    // At 1800 stored seconds it can be taken.
    Play(9002, TimedPage(9124, 1800, 0, 0, { Award(1, 0), Award(2, 30), Award(3, 60) }, { { 1, 1 } }));
    // The new reply puts the table back at the second row, so the first is scrolled into place
    // again, and the frame of no length lets the table settle without moving time.
    table->ScrollToIndex(0, false);
    Frame(0);
    EXPECT_TRUE(bg(1, "get"));
    EXPECT_TRUE(bg(2, "wait"));
}

TEST_F(ActivityTest, NoticesShowTheirHoursAndGoButtonsLeaveTheHubOnTouchDown)
{
    auto board = [](const std::vector<std::array<uint32_t, 3>>& notices) {
        std::vector<uint8_t> body = U32s({ 9142, 10000 });
        Append(body, TextField("act_page_8.png", 64));
        Append(body, U32s({ uint32_t(notices.size()) }));
        for (const auto& n : notices) {
            Append(body, U32s({ 1 }));
            // A title filling its whole field: read within its 100 bytes.
            Append(body, std::vector<uint8_t>(100, 'T'));
            Append(body, TextField("Read on", 500));
            Append(body, U32s({ n[0], 1700000000u, 1700086400u, n[1], n[2], 0, 0 }));
        }
        return body;
    };
    const struct
    {
        uint32_t go;
        bool closes;
        std::vector<uint32_t> sent;
    } cases[] = { { 59, true, { 4002 } }, { 50, true, {} }, { 0, false, {} }, { 26, true, {} } };
    // Each `go` value is one kind of target: 59 closes the hub and sends a 899 message with 4002,
    // 50 and 26 close it without one, and 0 leaves it open. 26 must also bring up DaySignWnd.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        ActivityController* hub = OpenHub({ { 8, 18 } });
        ASSERT_NE(hub, nullptr);
        // The hours are seconds into the day. 0 to 86400 is the whole day, so just the dates are
        // shown; 28800 and 72000 divided by 3600 give the 8 and 20 of the second notice, which
        // uses another text.
        Play(9002, board({ { c.go, 0, 86400 }, { 0, 28800, 72000 } }));
        auto* grid = P<BWUIGridView>("BroadcastWnd/BroadcastGrid");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->CellAtIndex(1), nullptr);
        EXPECT_EQ(Rich(CellPart(grid->CellAtIndex(0), "time")), Format(20100402u, "2023-11-15", "2023-11-16"));
        EXPECT_EQ(Rich(CellPart(grid->CellAtIndex(1), "time")), Format(20100401u, "2023-11-15", "2023-11-16", 8u, 20u));
        EXPECT_EQ(Rich(CellPart(grid->CellAtIndex(0), "name")), std::string(100, 'T'));
        Settle();
        const size_t from = Count(899);
        const EMCoord at = Centre(CellPart(grid->CellAtIndex(0), "btn_go"));
        // The checks that follow run before the release, so they hold only if the button acts on
        // touch down.
        Touch(0, at.x, at.y);
        Frame(0);
        if (c.sent.empty()) {
            EXPECT_EQ(Count(899), from);
        } else {
            const auto frames = Sent(899, from + 1);
            ASSERT_EQ(frames.size(), from + 1);
            EXPECT_EQ(frames[from].body, U32s({ c.sent[0] }));
        }
        // Closing may take some frames, so a hub that is still closing counts as well as one that
        // is already inactive.
        EXPECT_EQ(hub->IsClosing() || !hub->IsActive(), c.closes);
        if (c.go == 26) {
            EXPECT_TRUE(IsActive("DaySignWnd"));
        }
        // The finger is lifted and both windows are closed before the next round, which opens the
        // hub afresh; a touch still held or a window left open would carry over into that case.
        Touch(2, at.x, at.y);
        Settle();
        GameControllerManager::GetInstance()->CloseController("ActivityWnd");
        GameControllerManager::GetInstance()->CloseController("DaySignWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(ActivityTest, EliteRowsFillTheirPanelsByPlayerCountAndEscapeNames)
{
    ASSERT_NE(OpenHub({ { 9, 19 } }), nullptr);
    std::vector<uint8_t> body = U32s({ 9144, 10000 });
    Append(body, std::vector<uint8_t>(64, 0));
    Append(body, TextField("act_page_9.png", 64));
    Append(body, TextField("act_dscp_9.png", 64));
    Append(body, U32s({ 0, 0, 3 }));
    const char* const nodes[] = { "20112", "x1", "20111" };
    const char* const names[] = { "<b>Kessa</b>", "Brann", "Orrin" };
    // Players get the ids 1 to 3, which the rows' ranges refer to. Each record is 292 bytes: three
    // words, then fields of 100, 60 and 120 bytes.
    for (uint32_t i = 0; i < 3; ++i) {
        Append(body, U32s({ i + 1, 0, 0 }));
        Append(body, TextField("icon_4001.png", 100));
        Append(body, TextField(names[i], 60));
        Append(body, TextField(nodes[i], 120));
    }
    // Row 0 has players 1 and 2, row 1 player 3 alone, row 2 all three.
    const uint32_t ranges[3][2] = { { 1, 2 }, { 3, 3 }, { 1, 3 } };
    Append(body, U32s({ 3 }));
    for (const auto& r : ranges) {
        std::vector<uint8_t> row = U32s({ 0 });
        Append(row, TextField("Elite award", 120));
        Append(row, TextField("icon_4002.png", 120));
        Append(row, U32s({ r[0], r[1] }));
        Append(row, TextField("act_list_9.png", 120));
        Append(body, row);
    }
    Play(9002, body);
    auto* table = P<BWUITableView>("EliteAwardWnd/EliteTable");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->CellAtIndex(2), nullptr);
    auto shown = [&](int row) {
        std::vector<std::string> on;
        for (const char* p : { "player_1_1", "player_2_1", "player_2_2", "player_3_1", "player_3_2", "player_3_3" }) {
            if (Shown(CellPart(table->CellAtIndex(row), p))) {
                on.push_back(p);
            }
        }
        return on;
    };
    EXPECT_EQ(shown(0), (std::vector<std::string>{ "player_2_1", "player_2_2" }));
    EXPECT_EQ(shown(1), (std::vector<std::string>{ "player_1_1" }));
    EXPECT_EQ(shown(2), (std::vector<std::string>{ "player_3_1", "player_3_2", "player_3_3" }));
    BWUIWidget* first = CellPart(table->CellAtIndex(0), "player_2_1");
    EXPECT_EQ(Rich(CellPart(first, "name")), BWRichParser::EscapeText("<b>Kessa</b>"));
    // Shows that escaping really changes this name; without it the check above would also pass if
    // EscapeText returned its input. The label takes markup, so a raw "<b>" in a player's name
    // would be read as a tag.
    EXPECT_NE(Rich(CellPart(first, "name")), "<b>Kessa</b>");
    EXPECT_EQ(Rich(CellPart(first, "dscp")), Format(20100400u, 1u, "Pack Leader"));
    // A node text that is no number leaves the layout's text.
    EXPECT_EQ(Rich(CellPart(CellPart(table->CellAtIndex(0), "player_2_2"), "dscp")), "");
    EXPECT_TRUE(Shown(CellPart(first, "mask")));
    // Player 1 stands first in row 0 and in row 2, yet is masked just in row 0, so the mask does
    // not follow from the player alone.
    EXPECT_FALSE(Shown(CellPart(CellPart(table->CellAtIndex(2), "player_3_1"), "mask")));
}

TEST_F(ActivityTest, TheLuckyBoxConfirmsAPaidDrawThenShakesOpensAndRevealsTheHero)
{
    ActivityController* hub = OpenHub({ { 7, 17 } });
    ASSERT_NE(hub, nullptr);
    // The last three words are a zero, the price and the free flag. The price of 20 returns in the
    // confirmation's text, and the flag decides which of "lottery" and "free" is shown.
    auto page = [](uint32_t hero, uint32_t free) {
        std::vector<uint8_t> body = U32s({ 9132, 10000 });
        for (const char* picture : { "", "act_page_7.png", "act_dscp_7.png" }) {
            Append(body, TextField(picture, 64));
        }
        Append(body, U32s({ 0, 0, hero, 0, 20, free }));
        return body;
    };
    Play(9002, page(100401, 0));
    ASSERT_TRUE(Shown(P<BWUIWidget>("ActivityHeroWnd")));
    EXPECT_TRUE(Shown(P<BWUIWidget>("ActivityHeroWnd/lottery")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("ActivityHeroWnd/free")));
    EXPECT_EQ(Rich(P<BWUIWidget>("ActivityHeroWnd/name")), "Sage");
    // Magic attack 150 fills its bar.
    auto* bar = P<BWUIProgressView>("ActivityHeroWnd/magic_atk/pro_bg/pro");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPercentage(), 100.0f);
    EXPECT_EQ(P<BWUIProgressView>("ActivityHeroWnd/phy_atk/pro_bg/pro")->GetPercentage(), 60.0f);
    // The fourth skill shown is the sage's passive Inner Calm.
    EXPECT_EQ(P<BWUIWidget>("ActivityHeroWnd/skill_4/icon")->GetUserIntB(), 1006);
    CharacterView* view = hub->GetHeroView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewId(), 1005u);
    EXPECT_EQ(view->getScale(), 1.35f);
    // The same hero keeps its view; another replaces it.
    Play(9002, page(100401, 0));
    EXPECT_EQ(hub->GetHeroView(), view);

    // A movement end picks the next motion from the generator seeded with the time in seconds.
    GameRandom::Seed(uint32_t(commontest::FakeSeconds()));
    const char* const motions[] = { "run", "wait", "attack0", "attack1" };
    // The mask keeps the low two bits, 0 to 3, one for each motion. Drawing here already moves the
    // generator on, so the event gives the same motion only by seeding anew with the same second;
    // the fake clock must not change in between.
    const std::string expected = motions[GameRandom::Next() & 3];
    hub->OnMovementEvent(view, nullptr, ember::extension::MovementEventType(1), "m");
    EXPECT_EQ(view->GetMotion(), expected);

    Settle();
    const std::string buttons = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/";
    // Cancelling comes first and must send nothing. The second round then shows that the box can
    // be opened again after a cancel and that agreeing sends the draw for activity 17.
    for (const char* button : { "BtnC", "BtnY" }) {
        SCOPED_TRACE(button);
        const size_t from = Count(9001);
        TapWidget(P<BWUIWidget>("ActivityHeroWnd/lottery"));
        ASSERT_TRUE(PumpOpen(Boxes()));
        Settle();
        EXPECT_EQ(BoxText(), Format(20100245u, 20u));
        TapWidget(Find((buttons + button).c_str()));
        Calm();
        if (std::string(button) == "BtnC") {
            EXPECT_EQ(Count(9001), from);
        } else {
            const auto asked = Requests(from);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9133, 17, 0 }));
        }
    }

    // A hero: the box shakes, opens, and the award and the reveal follow.
    std::vector<uint8_t> result = U32s({ 9134, 10000, 0, 60, 80, 1000, 1, 100401, 2, 0, 0, 0, 0, 0, 0 });
    Play(9002, result);
    BWUIWidget* box = F("show_award/box");
    ASSERT_TRUE(Shown(F("show_award")));
    ASSERT_TRUE(Shown(box));
    EXPECT_EQ(box->GetSingleSpriteState().GetImage(0), "lottery_new_award_box_close.png");
    // Four shakes of 20 points left and back, 0.07 s each way, ending where it started.
    const float x = box->getPositionX();
    Frame(0.07f);
    EXPECT_NEAR(box->getPositionX(), x - 20.0f, 0.5f);
    Frame(0.07f);
    EXPECT_NEAR(box->getPositionX(), x, 0.5f);
    // Four shakes of 0.14 s last 0.56 s. 0.14 s have passed, and five frames of 0.1 s bring the
    // total to 0.64 s: the box is back in place and open, but the award is not up yet. The nine
    // frames after that reach 1.54 s, when the award has replaced the box.
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
    }
    EXPECT_NEAR(box->getPositionX(), x, 0.5f);
    EXPECT_EQ(box->GetSingleSpriteState().GetImage(0), "lottery_new_award_box_open.png");
    EXPECT_FALSE(Shown(F("award_panel")));
    for (int i = 0; i < 9; ++i) {
        Frame(0.1f);
    }
    EXPECT_FALSE(Shown(F("show_award")));
    ASSERT_TRUE(Shown(F("award_panel")));
    EXPECT_EQ(Rich(F("award_panel/bg/num")), Format(20100248u, 1u));
    EXPECT_EQ(Rich(F("award_panel/bg/name")), "Sage");
    EXPECT_EQ(Rich(F("award_panel/bg/need_gold")), Format(20100247u, 20u));
    EXPECT_EQ(F("award_panel/bg/icon_bg/icon")->GetSingleSpriteState().GetImage(0), "avatar_100401.png");
    // The reply's goods id 0 gives the card's fallback pictures.
    EXPECT_EQ(F("award_panel/bg/icon_bg/bg")->GetSingleSpriteState().GetImage(0), "comm_bkg_hero_0.png");
    EXPECT_EQ(F("award_panel/bg/icon_bg/icon_class")->GetSingleSpriteState().GetImage(0), "comm_frame_hero_0_0.png");
    BWUIController* reveal = GameControllerManager::GetInstance()->GetController("ShowHeroWnd");
    ASSERT_NE(reveal, nullptr);
    // Opened without effect: once its window is built, it is open within a few short frames (a scale
    // pop takes 0.2 s).
    ASSERT_TRUE(PumpUntil([reveal] { return reveal->GetWindow() != nullptr || reveal->IsOpened(); }));
    for (int i = 0; i < 3 && !reveal->IsOpened(); ++i) {
        Frame(0.01f);
    }
    EXPECT_TRUE(reveal->IsOpened()) << reveal->IsOpening() << reveal->IsActive();
    BWBundle* bundle = reveal->GetBundle();
    ASSERT_NE(bundle, nullptr);
    // The reply brought no hero record, so the reveal is told that no hero was gained, while name,
    // view and stars are still passed for display.
    EXPECT_EQ(bundle->GetUInt32("have_hero"), 0u);
    EXPECT_STREQ(bundle->GetString("hero_name"), "Sage");
    EXPECT_EQ(bundle->GetUInt32("hero_view_id"), 1005u);
    EXPECT_EQ(bundle->GetUInt32("hero_star"), 2u);
    EXPECT_EQ(bundle->GetUInt32("hero_stone"), 0u);

    // The free draw goes at once, and a different hero replaces the view.
    Play(9002, page(100001, 1));
    EXPECT_EQ(hub->GetShownHeroId(), 100001u);
    ASSERT_NE(hub->GetHeroView(), nullptr);
    EXPECT_EQ(hub->GetHeroView()->GetViewId(), 1002u);
    EXPECT_TRUE(Shown(P<BWUIWidget>("ActivityHeroWnd/free")));
    EXPECT_FALSE(Shown(P<BWUIWidget>("ActivityHeroWnd/lottery")));
    GameControllerManager::GetInstance()->CloseController("ShowHeroWnd");
    Settle();
    // The award's BtnOk draws again at once, without a confirmation, and hides the award; then "free".
    for (const char* button : { "award_panel/bg/BtnOk", "ActivityBkg/ActivityHeroWnd/free" }) {
        SCOPED_TRACE(button);
        const size_t from = Count(9001);
        TapWidget(F(button));
        Frame(0);
        const auto asked = Requests(from);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (std::vector<uint32_t>{ 9133, 17, 0 }));
        EXPECT_FALSE(Shown(F("award_panel")));
        // The box exists from the paid draw earlier, so this checks that it was not opened again.
        EXPECT_FALSE(Boxes()->IsActive());
    }
}

} // namespace
