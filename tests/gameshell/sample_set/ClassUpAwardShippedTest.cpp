// A hero's class rise on the shipped set: the detail screen of a hero wearing the six pieces its
// class names sends the rise, the reply as the game server builds it (the hero at class 2, its
// skills, and the Enchant Dust the rise pays beside the two the player held) opens the class-up
// popup, and closing the popup opens the award list with the dust's picture and the count gained.
#include "ShippedScreensFixture.h"

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "BWUIWindow.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CNetMsg.h"
#include "CharacterData.h"
#include "CharacterMessageProcesser.h"
#include "DynamicData.h"
#include "GoodsConfig.h"
#include "MessageProcesserManager.h"
#include "UpHeroClassController.h"

using namespace shippedtest;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

constexpr uint64_t kHero = 0x100000002ull;
constexpr uint64_t kDust = 0x100000009ull;
constexpr unsigned int kDustGoods = 4301;
const char* const kAward = "MagicAwardWnd/MagicAwardFrame/Panel_Window_Frame/";

struct Bytes
{
    std::vector<uint8_t> b;
    Bytes& U32(uint32_t v) { return Put(&v, 4); }
    Bytes& U64(uint64_t v) { return Put(&v, 8); }
    Bytes& Put(const void* p, size_t n)
    {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
};

Bytes& HeroBytes(Bytes& out, unsigned int heroClass)
{
    return out.U64(kHero).U32(100101).U64(77).U32(1).U32(heroClass).U32(5).U32(0).U32(60).U32(10000).U32(10000);
}

using ClassUpAwardShippedTest = ShippedScreensFixture;

TEST_F(ClassUpAwardShippedTest, ClosingTheClassUpPopupShowsTheEnchantDustTheRisePaid)
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(pack, nullptr);
    const GoodsRow* dust = GameConfig::GetInstance()->GetConfig<GoodsConfig>()->GetGoods(kDustGoods);
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->name, "Enchant Dust");
    // The hero of class 1 at level 5, wearing the pieces 5001 to 5006 its class names, as the wear
    // replies left them; two dusts in the backpack.
    // (id, configuration, owner, star, class, level, experience, combat, life, mana)
    const HeroRecord record{ kHero, 100101, 77, 1, 1, 5, 0, 60, 10000, 10000 };
    character->UpdateHero(record, 1, 1);
    character->RefreshHeroLists();
    for (unsigned int p = 0; p < 6; ++p) {
        HeroEquipEntry piece;
        piece.equipId = 0x200000010ull + p;
        piece.secondId = 77;
        piece.heroId = kHero;
        piece.position = p;
        piece.goodsId = 5001 + p;
        character->UpdateHeroEquip(piece);
    }
    BackPackItem held;
    held.itemId = kDust;
    held.goodsId = kDustGoods;
    held.count = 2;
    pack->UpdateItem(held);

    GameControllerManager* manager = GameControllerManager::GetInstance();
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
    bundle->PutUInt64("sel_hero_db_id", kHero);
    bundle->PutUInt32("hero_position", 1);
    ASSERT_TRUE(manager->OpenController("HeroDetailWnd", bundle));
    ASSERT_TRUE(PumpOpened(manager->GetController("HeroDetailWnd")));
    BWUIWidget* rise = Find("HeroDetailWnd/HeroDetailFrame/Panel_Window_Mask/DetailMask/BtnUpClass");
    ASSERT_NE(rise, nullptr);
    TapWidget(rise);
    EndFrame();

    // 7016: no leading records, the hero at class 2, its two skills, the dust record at 2 + 6.
    Bytes body;
    body.U32(10000).U32(0).U32(1);
    HeroBytes(body, 2).U32(2);
    body.U64(0x200000001ull).U64(77).U64(kHero).U32(1001).U32(1);
    body.U64(0x200000009ull).U64(77).U64(kHero).U32(1002).U32(1);
    body.U32(1).U64(kDust).U32(kDustGoods).U32(0).U32(0).U32(8);
    std::vector<uint8_t> frame(8);
    // The frame's length counts its 8-byte header.
    const uint16_t header[4] = { 1, static_cast<uint16_t>(8 + 4 + body.b.size()), 7001, 0 };
    std::memcpy(frame.data(), header, 8);
    const uint32_t operation = CharacterMessageProcesser::kOpHeroClassUpDone;
    frame.insert(frame.end(), reinterpret_cast<const uint8_t*>(&operation),
                 reinterpret_cast<const uint8_t*>(&operation) + 4);
    frame.insert(frame.end(), body.b.begin(), body.b.end());
    CNetMsg msg;
    ASSERT_TRUE(msg.Decode(frame.data(), static_cast<uint32_t>(frame.size())));
    CBufferResolve reader;
    reader.SetBody(msg);
    ASSERT_EQ(reader.ReadU32(), operation);
    MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()->OnHeroMessage(operation, reader);
    EXPECT_EQ(character->GetHero(kHero)->GetClass(), 2u);
    ASSERT_EQ(pack->GetBonusItems().size(), 1u);
    EXPECT_EQ(pack->GetItem(kDust)->count, 8u);

    // The frame delivers the reply's notification: the detail opens the popup in its class mode.
    Frame(0);
    ASSERT_TRUE(manager->HasController("UpHeroClassWnd"));
    auto* popup = dynamic_cast<UpHeroClassController*>(manager->GetController("UpHeroClassWnd"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsActive());
    ASSERT_TRUE(PumpOpened(popup));
    EXPECT_EQ(popup->GetMode(), 0);
    TapWidget(popup->GetWindow());
    EndFrame();
    BWUIController* award = manager->GetController("MagicAwardWnd");
    ASSERT_NE(award, nullptr);
    ASSERT_TRUE(PumpOpened(award));
    EndFrame(true);
    auto text = [](const std::string& path) {
        auto* label = dynamic_cast<BWUIRichLabel*>(Find((std::string(kAward) + path).c_str()));
        return label ? label->GetText() : std::string("<none>");
    };
    EXPECT_EQ(text("Label_Title"), "You received");
    // One row: the dust's picture and the six gained, not the eight held.
    EXPECT_EQ(text("Panel_Window_Inner_Frame/LabelBonus_0"), "x6");
    EXPECT_EQ(text("Panel_Window_Inner_Frame/LabelBonus_1"), "");
    EXPECT_FLOAT_EQ(Find((std::string(kAward) + "Panel_Window_Inner_Frame").c_str())->GetSize().height, 56);

    TapWidget(Find((std::string(kAward) + "BtnOk").c_str()));
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
        EndFrame();
    }
    EXPECT_FALSE(GameControllerManager::IsOpened("MagicAwardWnd"));
    EXPECT_TRUE(pack->GetBonusItems().empty());
    EXPECT_EQ(pack->GetBonusKind(), 0);
}

} // namespace
