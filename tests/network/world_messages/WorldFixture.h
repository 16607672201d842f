// The world and character messages against the game-server peer: the login road's fixture with
// the build's channel started and connected, a few language texts, the tables a test names, a
// recorder of posted notifications that keeps a copy of each one's bundle.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../login_road/LoginRoadFixture.h"
#include "BWBundle.h"
#include "BaseDataConfig.h"
#include "CharacterManager.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "LeadingActor.h"

namespace worldtest {

using roadtest::Body;

struct Notes : ember::brightwork::BWObserver
{
    std::vector<std::pair<std::string, ember::brightwork::BWBundle*>> posted;
    ~Notes() override { Clear(); }
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        ember::brightwork::BWBundle* copy = nullptr;
        if (auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data)) {
            copy = ember::brightwork::BWBundle::Clone(bundle);
            copy->retain();
        }
        posted.emplace_back(name, copy);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& p : posted) {
            names.push_back(p.first);
        }
        return names;
    }
    // The bundle of the last notification of that name, or null.
    ember::brightwork::BWBundle* Last(const std::string& name) const
    {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
            if (it->first == name) {
                return it->second;
            }
        }
        return nullptr;
    }
    void Clear()
    {
        for (auto& p : posted) {
            if (p.second) {
                p.second->release();
            }
        }
        posted.clear();
    }
};

class WorldFixture : public roadtest::LoginRoadFixture
{
protected:
    void SetUp() override
    {
        LoginRoadFixture::SetUp();
        PutTexts({ { 20000018, "Refused 18" }, { 20000019, "Refused 19" }, { 20000021, "Refused 21" },
                   { 20000126, "Link lost" }, { 20000127, "Logged in elsewhere" }, { 20000200, "A=%s B=%s C=%s" },
                   { 20690034, "x%u: %u silver" }, { 20690035, "%u silver" }, { 20690039, "%u strength" },
                   { 20100272, "Midas" }, { 20100273, "Strength" } });
        ASSERT_NE(StartLumoChannel(), nullptr);
        ConnectToPeer();
    }

    void TearDown() override
    {
        for (const char* name : m_observed) {
            ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserver(&notes, name);
        }
        LoginRoadFixture::TearDown();
    }

    void Watch(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&notes, name);
            m_observed.push_back(name);
        }
    }

    // Delivers and then hands the notifications out.
    void Play(uint16_t type, const std::vector<uint8_t>& body)
    {
        ASSERT_TRUE(Deliver(type, body));
        DeliverNotifications();
    }

    void PutBaseData(const std::vector<std::pair<std::string, std::string>>& values)
    {
        std::string xml = "<b>";
        for (const auto& v : values) {
            xml += "<d key=\"" + v.first + "\" value=\"" + v.second + "\"/>";
        }
        Put("base_data.xml", xml + "</b>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
    }

    // The goods table with the given goods ids (type 1).
    void PutGoods(std::initializer_list<unsigned> ids)
    {
        std::string xml = "<r>";
        for (unsigned id : ids) {
            xml += "<o obj_id=\"" + std::to_string(id) + "\" name=\"G\" type=\"1\"/>";
        }
        Put("obj.xml", xml + "</r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    }

    // A leading actor from a record with the given id (offset 0), level and currencies.
    LeadingActor* MakeActor(uint64_t id = 77, uint32_t level = 3, uint32_t gold = 500, uint32_t silver = 100)
    {
        std::vector<uint8_t> record = Body().U64(id).U64(id + 1).Text("Hero", 32).Zeros(116 - 48).U32(gold)
                                          .U32(silver).U32(0).U32(1).U32(level).Zeros(192 - 136).bytes;
        return CharacterManager::GetInstance()->CreateLeadingActor(record.data());
    }

    // Whether a reply made the window's controller: without the headless surface no screen here
    // is open, so a reply that reaches only open screens makes none.
    static bool Made(const char* window)
    {
        return GameControllerManager::HasInstance() && GameControllerManager::GetInstance()->HasController(window);
    }


    Notes notes;

private:
    std::vector<const char*> m_observed;
};

} // namespace worldtest
