// A private file layer (the configuration tests' one) with what the shell's helpers need around
// them: the language table from a few texts, the three common screens' stand-ins registered with
// the controller manager, and a teardown that drops every singleton the shell made. Each test runs
// in its own process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../gameconfig/ConfigFixture.h"
#include "ChannelSettings.h"
#include "BWNotificationCenter.h"
#include "ChannelManager.h"
#include "CharacterManager.h"
#include "CommunicateController.h"
#include "DynamicData.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "GameControllerManager.h"
#include "GameNavigationController.h"
#include "GameScreenFactories.h"
#include "LanguageConfig.h"
#include "LoginState.h"
#include "LumoSDK.h"
#include "LumoSDKCallBackIOS.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "ResourceLoader.h"
#include "BWUIRichLabel.h"
#include "ToastController.h"

namespace shelltest {

class ShellFixture : public cfgtest::ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The channel SDK keeps its files in the test's own folders.
        ::setenv("EM_DOCUMENTS_PATH", (m_dir + "documents").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_dir + "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
        // No channel SDK settings until a test puts them: settings another test read are forgotten.
        LumoSettings::reload();
    }

    // The channel SDK's settings in this test's config folder: the SDK starts with them.
    void PutChannelSettings() { WriteChannelSettings(m_dir); }

    void TearDown() override
    {
        ChannelManager::DestroyInstance();
        MessageProcesserManager::DestroyInstance();
        Network::DestroyInstance();
        GameNavigationController::PurgeShared();
        GameControllerManager::DestroyInstance();
        DynamicData::DestroyInstance();
        CharacterManager::DestroyInstance();
        LumoSDK::purge();
        LumoSDKCallBackIOS::ReleaseInstance();
        ResourceLoader::DestroyInstance();
        ember::brightwork::BWNotificationCenter::DestroyInstance();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        ConfigFixture::TearDown();
    }

    // The language table holds exactly these texts.
    void PutTexts(const std::map<uint32_t, std::string>& texts)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
        for (const auto& t : texts) {
            xml += "  <s ID=\"" + std::to_string(t.first) + "\" VALUE=\"" + t.second + "\"/>\n";
        }
        xml += "</root>\n";
        Put("Language.xml", xml);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync());
    }

    void RegisterCommonScreens()
    {
        GameControllerManager* manager = GameControllerManager::GetInstance();
        for (const char* name : { "Toast", "MessageBox", "Communicate" }) {
            const std::string window = std::string(name) + "Wnd";
            const std::string layout = std::string(name) + ".xml";
            manager->RegisterControllerFactory(FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
        }
    }

    static ToastController* Toasts()
    {
        return dynamic_cast<ToastController*>(GameControllerManager::GetInstance()->GetController("ToastWnd"));
    }
    static MessageBoxController* Boxes()
    {
        return dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    }
    static CommunicateController* Waiting()
    {
        return dynamic_cast<CommunicateController*>(GameControllerManager::GetInstance()->GetController("CommunicateWnd"));
    }
    // What the toast window shows, oldest first (its labels' texts), then the texts that wait for
    // the window to open: what the player sees or is about to see.
    static std::vector<std::string> ShownToasts()
    {
        std::vector<std::string> texts;
        if (!GameControllerManager::HasInstance() || !GameControllerManager::GetInstance()->HasController("ToastWnd")) {
            return texts;
        }
        ToastController* toasts = Toasts();
        for (const ToastItem& item : toasts->GetActiveToasts()) {
            if (item.label) {
                texts.push_back(item.label->GetText());
            }
        }
        texts.insert(texts.end(), toasts->GetPendingTexts().begin(), toasts->GetPendingTexts().end());
        return texts;
    }
    // The language table's text of an id, as a toast of that id shows it.
    static std::string LanguageText(uint32_t id)
    {
        return GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(id);
    }
};

} // namespace shelltest
