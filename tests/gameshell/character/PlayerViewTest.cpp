// Other players and their views: the record kept whole, the view id kept apart from the record's,
// the name label's mark-up (VIP picture, escaped server names), the idle motion by the resource
// index and the turning of the shown armature.
#include "CharacterFixture.h"

#include "BWRichLabel.h"
#include "CharacterView.h"
#include "Player.h"
#include "TargetedTouchArmature.h"

using chartest::CharacterFixture;

namespace {

class PlayerViewTest : public CharacterFixture
{
protected:
    Player* Make(uint64_t id, const std::string& name, uint32_t viewId, uint32_t vip = 0)
    {
        const std::vector<uint8_t> record = chartest::PlayerRecord(id, name, viewId, 2, 3, vip);
        return CharacterManager::GetInstance()->CreatePlayer(record.data());
    }
    // The composed mark-up as the label holds it, not the plain name that went in.
    static std::string Label(Player* p) { return p->GetView()->GetNameLabel()->GetText(); }
};

} // namespace

TEST_F(PlayerViewTest, TheRecordIsKeptWholeAndTheViewIsConfigured)
{
    GameMapManager::GetInstance()->SetMapGeometry(640, 320, 64, 32);
    std::vector<uint8_t> record = chartest::PlayerRecord(0x1122334455667788ull, "Rover", 6, 2, 3, 0);
    // Gives each of these bytes its own offset as its value, so a part that is dropped or shifted
    // on the way into the player shows up in the comparison of all 96 bytes.
    for (size_t i = 64; i < 92; ++i) {
        record[i] = uint8_t(i);
    }
    Player* p = CharacterManager::GetInstance()->CreatePlayer(record.data());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, std::memcmp(record.data(), p->GetPlayerRecord(), 96));
    EXPECT_EQ(0x1122334455667788ull, p->GetDbId());
    EXPECT_EQ(7u, p->GetCfgId());
    EXPECT_STREQ("Rover", p->GetName());
    EXPECT_EQ(1u, p->GetMapId());
    EXPECT_EQ(1u, p->GetGender());
    EXPECT_EQ(6u, p->GetViewId());
    CharacterView* view = p->GetView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(6u, view->GetViewId());
    EXPECT_EQ(0x1122334455667788ull, view->GetOwnerId());
    EXPECT_EQ(5.0f, view->GetRelaxTimer());
    EXPECT_EQ("Rover", Label(p));
    EXPECT_TRUE(view->getPosition().equals(ember::EMCoord(160, 112)));
    EXPECT_EQ(MapCell(2, 3), p->GetCell());
    // The cell has no separate home: setting it writes into the player's record, where x is the
    // 32-bit value at offset 48.
    p->SetCell(MapCell(4, 1));
    EXPECT_EQ(4u, Player::ReadU32(p->GetPlayerRecord(), 48));
    p->SetMapId(9);
    EXPECT_EQ(9u, p->GetMapId());
}

TEST_F(PlayerViewTest, SetViewIdChangesTheViewNotTheRecord)
{
    Player* p = Make(5, "Shifter", 6);
    // A marker value. If setting the kept id went through the whole change, the hero speed would
    // replace 123.
    p->SetMoveSpeed(123);
    p->SetViewId(6); // the kept id already: nothing, not even the hero speed
    EXPECT_EQ(123u, p->GetMoveSpeed());
    // From here the two ids differ: GetViewId still reads 6 from the record, while the kept id and
    // the view itself are 8. Code that wants the look now shown must ask for the kept one.
    p->SetViewId(8);
    EXPECT_EQ(6u, p->GetViewId());
    EXPECT_EQ(8u, p->GetKeptViewId());
    EXPECT_EQ(8u, p->GetView()->GetViewId());
}

TEST_F(PlayerViewTest, TheNameLabelComposesItsMarkup)
{
    const std::string img3 = "<img src=\"recharge_vip_3.png\" scale=\"0.8\" pos=\"0,-2\" /> ";
    const std::string imgMax = "<img src=\"recharge_vip_4294967295.png\" scale=\"0.8\" pos=\"0,-2\" /> ";
    std::string worst;
    std::string worstEscaped;
    // Sixteen pairs fill the 32 bytes of the name. Escaped, each pair grows from 2 to 9
    // characters, so the name takes 144, and with the 65 of the picture's mark-up the label holds
    // 209.
    for (int i = 0; i < 16; ++i) {
        worst += "&<";
        worstEscaped += "&amp;&lt;";
    }
    struct Case
    {
        std::string name;
        uint32_t vip;
        std::string label;
    };
    // Level 0 puts no picture in front of the name. The names come from the server and are placed
    // inside mark-up, so the five characters with a meaning there must be escaped or they would be
    // read as tags.
    const Case cases[] = {
        { "Plain", 0, "Plain" },
        { "Gold", 3, img3 + "Gold" },
        { "a>b", 0, "a&gt;b" },
        { "\"Q\" 'n'", 2, "<img src=\"recharge_vip_2.png\" scale=\"0.8\" pos=\"0,-2\" /> &quot;Q&quot; &apos;n&apos;" },
        { std::string(31, 'n'), 0, std::string(31, 'n') },
        // 32 bytes fill the field without a terminator; the worst case is kept whole.
        { worst, 4294967295u, imgMax + worstEscaped },
    };
    uint64_t id = 100;
    for (const Case& c : cases) {
        // Each player gets an id of its own, from 101 upwards, clear of the 200 used below.
        Player* p = Make(++id, c.name, 6, c.vip);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.label, Label(p)) << c.name;
        EXPECT_EQ(c.vip, p->GetVipLevel());
    }
    EXPECT_EQ(226u, imgMax.size() + 5 * 32 + 1);
    // The VIP level follows; the same text in a new colour changes nothing.
    Player* p = Make(200, "Gold", 6);
    // Changing the level composes the label anew from the kept name, without the name being set
    // again.
    p->SetVipLevel(3);
    EXPECT_EQ(img3 + "Gold", Label(p));
    const ember::emRgba8 before = p->GetView()->GetNameLabel()->GetFontColor();
    // The text equals the name already shown, so the call has no effect: the colour stays, and so
    // does the picture of level 3 although 0 is passed last.
    p->GetView()->SetNameText("Gold", ember::emRgba8{ 1, 2, 3, 255 }, 0);
    EXPECT_EQ(img3 + "Gold", Label(p));
    EXPECT_EQ(before.r, p->GetView()->GetNameLabel()->GetFontColor().r);
}

TEST_F(PlayerViewTest, TheIdleMotionFollowsTheResourceIndex)
{
    // The idle motion depends on which exports the resource index lists, so both entries are added
    // before a view is made.
    AddFile("9_0_wait.ExportJson", "{}");
    AddFile("6_0_stand.ExportJson", "{}");
    struct Case
    {
        uint32_t viewId;
        const char* idle;
    };
    // View 9 has a wait export and idles with it, view 6 has only stand, and view 0 has neither
    // and falls back to wait.
    const Case cases[] = { { 9, "wait" }, { 6, "stand" }, { 0, "wait" } };
    for (const Case& c : cases) {
        // The third form's motion never survives.
        CharacterView* view = CharacterManager::GetInstance()->CreateView(c.viewId, DirectionInfo(), "run");
        ASSERT_NE(nullptr, view);
        EXPECT_TRUE(view->IsPlayingMotion(c.idle)) << c.viewId;
        // Leaves the idle motion first, so that ReturnToIdle has something to undo and must pick
        // the same motion again.
        view->Update("run");
        view->ReturnToIdle();
        EXPECT_TRUE(view->IsPlayingMotion(c.idle)) << c.viewId;
    }
}

TEST_F(PlayerViewTest, ANewViewIdDuringARelaxMotionGoesBackToStand)
{
    struct Case
    {
        const char* motion;
        const char* after;
    };
    // Both relax motions are given up for stand when the view id changes, while a motion such as
    // run goes on under the new id.
    const Case cases[] = { { "relax2", "stand" }, { "relax1", "stand" }, { "run", "run" } };
    for (const Case& c : cases) {
        CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
        view->Update(c.motion);
        view->SetViewId(7);
        EXPECT_TRUE(view->IsPlayingMotion(c.after)) << c.motion;
        EXPECT_EQ(7u, view->GetViewId());
    }
}

TEST_F(PlayerViewTest, TheShownArmatureTurnsWithTheFacing)
{
    // Both the index entry and the armature's definition come before the view, because its
    // armature is expected right after creation, with no frame run in between.
    AddFile("6_0_stand.ExportJson", "{}");
    DefineArmature("6_0_stand", "6_0_stand", "stand_f.png");
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    ASSERT_NE(nullptr, view->GetArmature());
    EXPECT_EQ(2, view->GetArmature()->getZOrder());
    // 180 lies in the mirrored range from 90 to 269, so the armature is flipped by a negative x
    // scale. Facing 10 degrees below turns it back to 1.
    view->Update(*DirectionUtil::GetDirectionInfo(180), "stand");
    EXPECT_EQ(-1.0f, view->GetArmature()->getScaleX());
    view->SetFacing(10u);
    EXPECT_EQ(1.0f, view->GetArmature()->getScaleX());
    // A new motion keeps the armature until its export is shown; the facing is kept for it.
    view->Update(*DirectionUtil::GetDirectionInfo(200), "run");
    // 200 degrees asks for a mirrored facing, but the stand armature is still the one shown and
    // must not turn. Only the kept facing says flip already.
    EXPECT_EQ(1.0f, view->GetArmature()->getScaleX());
    EXPECT_TRUE(view->GetFacing().flip);
    // The label stands 5 points over the armature's bone image.
    EXPECT_EQ(24.0f + 5.0f, view->GetNameLabel()->getPosition().y);
}
