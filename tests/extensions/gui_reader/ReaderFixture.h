// The ground of the layout reader tests: the GUI fixture's 64 x 64 surface with a touch group, and a
// resource package written in the test (layouts, sprite sheets, PNG files, character maps) whose
// entries the catalogue names, as the game ships its files.
#pragma once

#include "../gui/GUIFixture.h"
#include "../../ember/files/PackageWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "ActionManager.h"
#include "ActionObject.h"
#include "EMAutoreleasePool.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMTestTextures.h"
#include "EMTextureCache.h"
#include "GUIReader.h"
#include "JsonValueHelper.h"

namespace readertest {

using namespace ember;
using namespace ember::gui;
using namespace ember::extension;

// A sprite sheet of frames over one texture: (name, x, y, width, height).
struct Frame
{
    std::string name;
    int x, y, w, h;
};

inline std::string sheet(const std::vector<Frame>& frames)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const Frame& f : frames) {
        const std::string size = "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}";
        s += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(f.x) + "," +
             std::to_string(f.y) + "}," + size + "}</string><key>offset</key><string>{0,0}</string>"
             "<key>sourceSize</key><string>" + size + "</string></dict>";
    }
    s += "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";
    return s;
}

// A one-colour RGBA PNG (0xRRGGBBAA).
inline std::string png(int w, int h, uint32_t rgba)
{
    std::vector<unsigned char> bytes = test::EMTestEncodePng(w, h, std::vector<uint32_t>(size_t(w * h), rgba));
    return std::string(bytes.begin(), bytes.end());
}

class ReaderFixture : public guitest::GUIFixture
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "emreader-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_root = tmpl + "/";
        // The install's folder only: the file utilities make the caches' writable root on a first start.
        std::filesystem::create_directories(m_root + "bundle/Resource");
        ::setenv("EM_CACHES_PATH", (m_root + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_root + "bundle").c_str(), 1);
        GUIFixture::SetUp();
    }
    void TearDown() override
    {
        GUIReader::purge();
        ActionManager::purge();
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        GUIFixture::TearDown();
        EMResourceManager::purgeSharedManager();
        EMTextureCache::purgeSharedTextureCache();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The package is rewritten whole after every change; the entry is catalogued under its name.
    void addFile(const std::string& name, const std::string& bytes)
    {
        m_entries[name] = bytes;
        std::vector<testpkg::Entry> entries;
        for (const auto& e : m_entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            entries.push_back(entry);
        }
        EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
        const std::string path = files->getBundleRootPath() + files->getPackageDirectory(0) + "reader.pkg";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string pkg = testpkg::buildPackage(entries);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(pkg.data(), std::streamsize(pkg.size()));
        EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = "reader.pkg";
        EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
    }

    // A layout file of the given version ("" for none) holding the widget tree.
    Widget* read(const std::string& name, const std::string& tree, const std::string& version = "0.3.0.0",
                 const std::string& extra = "")
    {
        std::string text = "{";
        if (!version.empty()) {
            text += "\"version\":\"" + version + "\",";
        }
        text += "\"designWidth\":64,\"designHeight\":64," + extra + "\"widgetTree\":" + tree + "}";
        addFile(name, text);
        return keep(GUIReader::getInstance()->readLayoutFile(name.c_str()));
    }

    // The tree joins the running touch group: a button that never enters a running scene keeps its
    // renderer in the action manager (its normal look runs a scale action), which the teardown's
    // cleanup of the scene ends.
    Widget* keep(Widget* root)
    {
        if (root) {
            group->addWidget(root);
        }
        return root;
    }

    std::string m_root;
    std::map<std::string, std::string> m_entries;
};

} // namespace readertest
