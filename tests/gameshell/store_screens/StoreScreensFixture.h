// The store, its detail, the backpack and the sell popup on the headless surface: the hero
// screens' fixture (common dialogs, game-server peer on a loopback port, recording stand-ins,
// layouts from the resource folder with a solid picture for each image), with the sample language
// texts and base data, small goods tables a case writes, offers put into the store data and items
// into the backpack.
#pragma once

#include <string>
#include <vector>

#include "../hero_screens/HeroScreensFixture.h"
#include "BWNotificationCenter.h"
#include "BaseDataConfig.h"
#include "CoolingData.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "LanguageConfig.h"
#include "NewbieGuideConfig.h"
#include "StoreData.h"

namespace storetest {

using maintest::U32s;

class StoreScreensFixture : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("Language.xml", commontest::ReadResource("Language.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync());
        Put("base_data.xml", commontest::ReadResource("base_data.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        maintest::ActorFields f;
        f.gold = 345;
        f.silver = 6789;
        MakeActor(f);
    }

    // The window's landed factory and its layout (a solid picture for each image it names), not opened.
    void RegisterScreen(const char* name, const char* windowName = nullptr)
    {
        const std::string window = windowName ? windowName : std::string(name) + "Wnd";
        const std::string layout = std::string(name) + ".xml";
        const std::string text = commontest::ReadLayout(layout);
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string file = text.substr(from, at + 4 - from);
            if (!Has(file)) {
                AddImage(file, 90, 90, 90);
            }
        }
        Put(layout, text);
        if (m_registered.insert(window).second) {
            GameControllerManager::GetInstance()->RegisterControllerFactory(
                FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
        }
    }

    // Frames of the type so far: what a later Words(type, from) leaves out.
    size_t Mark(uint16_t type)
    {
        Network::GetInstance()->SendQueued();
        peer.WaitForFrames(peer.GetFrames().size() + 1, 100);
        return peer.GetFramesOfType(type).size();
    }
    // The body of every frame of the type the client sent after the first `from`, as 32-bit words.
    std::vector<std::vector<uint32_t>> Words(uint16_t type, size_t from = 0)
    {
        std::vector<std::vector<uint32_t>> out;
        const std::vector<GameServerPeer::Frame> frames = Sent(type, from + 1);
        for (size_t i = from; i < frames.size(); ++i) {
            const GameServerPeer::Frame& frame = frames[i];
            std::vector<uint32_t> words(frame.body.size() / 4);
            std::memcpy(words.data(), frame.body.data(), words.size() * 4);
            out.push_back(words);
        }
        return out;
    }

    // Posted and handed out at once.
    static void PostNotificationNow(const char* name)
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification(name);
        ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    }

    static StoreData* Store() { return DynamicData::GetInstance()->GetData<StoreData>(); }
    static BackPackData* Pack() { return DynamicData::GetInstance()->GetData<BackPackData>(); }

    static void Offer(uint32_t type, uint32_t index, uint32_t goodsId, uint32_t price, uint32_t amount,
                      uint32_t bought = 0, uint32_t moneyType = 100)
    {
        StoreGoods g;
        g.offerId = 1000 + type * 100 + index;
        g.storeType = type;
        g.goodsId = goodsId;
        g.price = price;
        g.amount = amount;
        g.bought = bought;
        g.moneyType = moneyType;
        Store()->SetGoods(type, index, g);
    }

    static void Item(uint64_t itemId, unsigned int goodsId, unsigned int count)
    {
        BackPackItem item;
        item.itemId = itemId;
        item.goodsId = goodsId;
        item.count = count;
        Pack()->UpdateItem(item);
        Pack()->SortAll();
    }

    // The guide at (0, step) over the sample guide table.
    void GuideAt(int step)
    {
        Put("newbieguide_cfg.xml", commontest::ReadResource("config/newbieguide_cfg.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(0);
        guide->SetStepId(step);
    }

    static std::string LabelText(const char* path)
    {
        auto* label = dynamic_cast<ember::brightwork::BWUIRichLabel*>(Find(path));
        return label ? label->GetText() : "<none>";
    }
    static bool Shown(const char* path)
    {
        ember::brightwork::BWUIWidget* w = Find(path);
        return w && w->IsVisible();
    }
    static bool IsOpen(const char* window)
    {
        ember::brightwork::BWUIController* c = GameControllerManager::GetInstance()->GetController(window);
        return c && c->IsOpened();
    }
};

} // namespace storetest
