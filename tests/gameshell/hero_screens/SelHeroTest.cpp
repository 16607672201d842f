// The enchanting screen's hero selection through taps: one card per owned hero, a star-0 hero without
// stars, a pick that hands the hero to the enchanting screen's controller (made, not opened), tells it
// on the next frame and closes; the close button that leaves the enchanting bundle alone.
#include <gtest/gtest.h>

#include "BWNotificationCenter.h"
#include "BWObserver.h"
#include "HeroScreensFixture.h"
#include "SelHeroController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

class Listener : public ember::brightwork::BWObserver
{
public:
    void OnNotification(const char* name, ember::EMObject*) override { names.push_back(name); }
    std::vector<std::string> names;
};

class SelHeroTest : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 101, 1, 1, 1, 0, 0 }, { 201, 2, 2, 1, 0, 0 } });
        Register("Enchant");
        ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&listener, "on_enchant_sel_hero_changed");
        BWBundle* before = BWBundle::Create();
        before->PutUInt64("sel_hero_db_id", 5);
        GameControllerManager::GetInstance()->GetController("EnchantWnd")->SetBundle(before);
    }
    void TearDown() override
    {
        if (ember::brightwork::BWNotificationCenter::HasInstance()) {
            ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&listener);
        }
        HeroScreensFixture::TearDown();
    }

    SelHeroController* Open()
    {
        selection = OpenScreen<SelHeroController>("SelHero", nullptr, 0);
        if (selection) {
            Frame(0.06f); // the delayed reload
        }
        return selection;
    }
    uint64_t EnchantHero()
    {
        BWBundle* bundle = GameControllerManager::GetInstance()->GetController("EnchantWnd")->GetBundle();
        return bundle ? bundle->GetUInt64("sel_hero_db_id") : 0;
    }

    Listener listener;
    SelHeroController* selection = nullptr;
};

TEST_F(SelHeroTest, APickHandsTheHeroToTheEnchantingScreenAndCloses)
{
    Own(1101, 101, 500, 2);
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(selection->GetCellCount(selection->GetGrid(), 0), 1);
    BWUIWidget* card = Cell(selection->GetGrid(), 0);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Child<BWUIWidget>(card, "Star1")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(card, "Star2")->IsVisible());
    EXPECT_EQ(Child<ember::brightwork::BWUIRichLabel>(card, "LvNum")->GetText(), "1");
    TapWidget(Child<BWUIWidget>(card, "BtnHero"));
    EXPECT_EQ(EnchantHero(), 1101u);
    // Told on the next frame, not at once.
    EXPECT_TRUE(listener.names.empty());
    Frame(0);
    EXPECT_EQ(listener.names, (std::vector<std::string>{ "on_enchant_sel_hero_changed" }));
    ASSERT_TRUE(WaitFor([this] { return !selection->IsActive(); }));
    // The enchanting screen was not reopened.
    EXPECT_FALSE(GameControllerManager::GetInstance()->GetController("EnchantWnd")->IsActive());
}

TEST_F(SelHeroTest, AStarZeroHeroShowsNoStarAndTheCloseButtonPostsNothing)
{
    Own(1201, 201, 500, 0);
    ASSERT_NE(Open(), nullptr);
    BWUIWidget* card = Cell(selection->GetGrid(), 0);
    ASSERT_NE(card, nullptr);
    for (const char* name : { "HeroStarBkg", "Star0", "Star1" }) {
        EXPECT_FALSE(Child<BWUIWidget>(card, name)->IsVisible()) << name;
    }
    TapWidget(Find("SelHeroWnd/SelHeroFrame/Panel_Sel_Hero/BtnClose"));
    Settle();
    EXPECT_FALSE(selection->IsActive());
    EXPECT_TRUE(listener.names.empty());
    EXPECT_EQ(EnchantHero(), 5u);
}

} // namespace
