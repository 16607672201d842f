// The role card, the role centre and the coin mini-game on the headless surface: the main screen's
// fixture (the loopback game-server peer, the leading actor from a record, touches through the
// dispatcher, frames stepped by hand) with each screen opened from its layout in the resource
// folder, every picture the layout names made as a flat colour, and a channel that counts the
// account settings it was asked to show.
#pragma once

#include <set>
#include <string>

#include "../main_screen/MainScreenFixture.h"
#include "Channel.h"
#include "ChannelManager.h"

namespace roletest {

struct CountingChannel : Channel
{
    bool ShowLogo(ember::EMNode*, const char*) override { return true; }
    void CollectLogos() override {}
    void ShowAccountSettings() override { ++accountSettings; }
    int accountSettings = 0;
};

class RoleFixture : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("MessageBox.xml", commontest::ReadLayout("MessageBox.xml"));
    }

    // Registers the window's factory with its layout (every picture it names made first).
    void RegisterScreen(const char* name)
    {
        const std::string window = std::string(name) + "Wnd";
        const std::string layout = std::string(name) + ".xml";
        const std::string text = commontest::ReadLayout(layout);
        EXPECT_FALSE(text.empty()) << layout;
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string picture = text.substr(from, at + 4 - from);
            if (!Has(picture)) {
                AddImage(picture, 90, 90, 90);
            }
        }
        Put(layout, text);
        if (m_registered.insert(window).second) {
            GameControllerManager::GetInstance()->RegisterControllerFactory(
                FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
        }
    }

    // Registers the window and opens it; the controller once open.
    template <class C>
    C* OpenScreen(const char* name)
    {
        RegisterScreen(name);
        const std::string window = std::string(name) + "Wnd";
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* screen = dynamic_cast<C*>(screens->GetController(window.c_str()));
        EXPECT_NE(screen, nullptr) << window;
        if (!screen) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController(window.c_str(), nullptr));
        EXPECT_TRUE(PumpOpen(screen));
        return screen;
    }

    bool Has(const std::string& picture) const { return m_pictures.count(picture) != 0; }
    // A flat picture the screen's layout or code names, before the screen opens.
    void Picture(const std::string& name, unsigned char r, unsigned char g, unsigned char b, int w = 4, int h = 4)
    {
        AddImage(name, r, g, b, w, h);
        m_pictures.insert(name);
    }

    template <class T>
    static T* At(const std::string& path)
    {
        return dynamic_cast<T*>(Find(path.c_str()));
    }

    CountingChannel* UseCountingChannel()
    {
        auto* channel = new CountingChannel();
        ChannelManager::GetInstance()->SetChannel(channel);
        return channel;
    }

private:
    std::set<std::string> m_pictures;
    std::set<std::string> m_registered;
};

} // namespace roletest
