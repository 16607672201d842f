// The headless GL view and stepped clock of the view toolkit's tests, with the channel SDK's private
// folders and test settings of LumoFixture around it.
#pragma once

#include "../linuxkit/views/KitFixture.h"
#include <ostream>
#include "LumoFixture.h"

#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoRequestHandler.h"
#include "LumoSDK.h"
#include "UITextField.h"
#include "UIWindow.h"

namespace ember {
// Geometry compares in the tests (the engine's types have no equality of their own).
inline bool operator==(const EMCoord& a, const EMCoord& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const EMBounds& a, const EMBounds& b)
{
    return a.origin == b.origin && a.size.width == b.size.width && a.size.height == b.size.height;
}
inline std::ostream& operator<<(std::ostream& out, const EMCoord& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& out, const EMBounds& r)
{
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
} // namespace ember

namespace lumotest {

struct LumoKitTest : kit::KitTest
{
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumokit-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_dir = tmpl + "/";
        // The install's folder and the settings' one (the settings are the state the test names): the
        // player's documents and data folders are not there on a first start.
        for (const char* d : { "config/heroclient", "bundle" })
            std::filesystem::create_directories(m_dir + d);
        ::setenv("EM_DOCUMENTS_PATH", (m_dir + "docs").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_dir + "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_dir + "bundle").c_str(), 1);
        std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::ofstream(path) << SettingsText();
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
        kit::KitTest::SetUp();
        ember::UITextMeasure::setFixedAdvance(true);
    }
    void TearDown() override
    {
        LumoSDK::purge();
        LumoRequestHandler::shutdown();
        LumoContentInfo::getContentIfo().clear();
        ember::UIDevice::currentDevice()->setModel("Linux");
        LumoDeviceHandle::setOnlySupportIPhone(false);
        ember::UITextMeasure::setFixedAdvance(false);
        kit::KitTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The SDK's stand-ins answer on the director's scheduler.
    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            frame(1.0 / 60);
    }
    std::string m_dir;
};

} // namespace lumotest
