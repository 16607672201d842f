// NPCs: the character queries without an "npc.xml" row, and the touches of the armature their own
// view shows, handed to their CharacterEvent once the view has loaded it.
#include "CharacterFixture.h"

#include "CharacterView.h"
#include "Npc.h"
#include "TargetedTouchArmature.h"

using chartest::CharacterFixture;
using chartest::kFrame;

namespace {

class NpcTest : public CharacterFixture
{
protected:
    // The row of the map and the NPC it refers to have separate ids. Callers choose only the
    // first, and npc_id stays 4 for every NPC made here.
    Npc* Make(uint32_t mapNpcId, uint32_t x, uint32_t y)
    {
        MapNpcRecord record;
        record.map_npc_id = mapNpcId;
        record.npc_id = 4;
        record.map_id = 2;
        record.map_x = x;
        record.map_y = y;
        return CharacterManager::GetInstance()->CreateNpc(record);
    }
    // Frames until the view shows an armature.
    static TargetedTouchArmature* Shown(Npc* npc)
    {
        // The armature may appear only after some updates, so up to five frames are run. Without a
        // view, or with none shown by then, the result is null and the caller's assertion fails.
        for (int i = 0; i < 5 && npc->GetView() && !npc->GetView()->GetArmature(); ++i) {
            npc->Update(kFrame);
        }
        return npc->GetView() ? npc->GetView()->GetArmature() : nullptr;
    }
};

} // namespace

TEST_F(NpcTest, WithoutItsRowItStandsOnItsCellNamelessWithViewIdZero)
{
    // The geometry has to be there before the NPC is made, since its view is placed at the cell's
    // centre: 3 * 64 + 32 = 224 and 1 * 32 + 16 = 48.
    GameMapManager::GetInstance()->SetMapGeometry(640, 320, 64, 32);
    Npc* npc = Make(31, 3, 1);
    ASSERT_NE(nullptr, npc);
    EXPECT_STREQ("", npc->GetName());
    EXPECT_STREQ("", npc->GetBust());
    EXPECT_EQ(0u, npc->GetViewId());
    // The id comes from map_npc_id, 31, and not from npc_id, 4.
    EXPECT_EQ(31u, npc->GetDbId());
    ASSERT_NE(nullptr, npc->GetView());
    EXPECT_EQ("", npc->GetView()->GetNameText());
    EXPECT_TRUE(npc->GetView()->getPosition().equals(ember::EMCoord(224, 48)));
}

TEST_F(NpcTest, OnlyItsOwnLoadedViewTakesTouchesForItsEvent)
{
    DefinePlaceholder();
    Npc* first = Make(31, 1, 1);
    Npc* second = Make(32, 2, 2);
    ASSERT_TRUE(first && second);
    TargetedTouchArmature* own = Shown(first);
    TargetedTouchArmature* other = Shown(second);
    ASSERT_TRUE(own && other);
    // Pending NPCs are not found by their views: nothing has been installed yet.
    EXPECT_FALSE(own->IsTouchEnabled());
    // Calls the callback by hand with a view that belongs to someone else. Neither that view's
    // armature nor the NPC's own may be switched on by it.
    first->OnViewLoaded(second->GetView());
    EXPECT_FALSE(other->IsTouchEnabled()) << "another character's view changes nothing";
    EXPECT_EQ(nullptr, other->GetTouchSelector().target);
    first->OnViewLoaded(nullptr);
    EXPECT_FALSE(own->IsTouchEnabled());

    first->OnViewLoaded(first->GetView());
    EXPECT_TRUE(own->IsTouchEnabled());
    const TouchSelector& selector = own->GetTouchSelector();
    // The cast yields the address of the base part, which is what the selector holds and which may
    // differ from the address of the event object itself.
    EXPECT_EQ(static_cast<ITargetedArmatureTouchSelector*>(&first->GetTouchEvent()), selector.target);
    EXPECT_TRUE(selector.touchEvent == armature_touch_event_selector(CharacterEvent::OnArmatureTouchEvent));
    // Only touchEvent is filled in, so the event object gets its touches through that one
    // callback.
    EXPECT_EQ(nullptr, selector.click);
    EXPECT_EQ(nullptr, selector.press);
    EXPECT_EQ(nullptr, selector.release);
    // Takes the armature off the touch dispatcher before the fixture is torn down.
    own->SetTouchEnabled(false, 0, true);
}

TEST_F(NpcTest, AnArmatureShownWhileItsNpcWaitedTakesTouchesOnceTheNpcIsPlaced)
{
    DefinePlaceholder();
    Npc* npc = Make(33, 1, 1);
    ASSERT_NE(nullptr, npc);
    TargetedTouchArmature* armature = Shown(npc);
    ASSERT_NE(nullptr, armature);
    EXPECT_FALSE(armature->IsTouchEnabled()) << "its view found no owner while the NPC was pending";
    // Committing makes up for the notice the view could not deliver earlier: the armature is
    // already shown, so no further frame is run before its touches are checked.
    CharacterManager::GetInstance()->CommitPending();
    EXPECT_TRUE(armature->IsTouchEnabled());
    EXPECT_EQ(static_cast<ITargetedArmatureTouchSelector*>(&npc->GetTouchEvent()), armature->GetTouchSelector().target);
    armature->SetTouchEnabled(false, 0, true);
}
