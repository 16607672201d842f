// A private file layer for resource tests: the caches and bundle roots point into a fresh
// temporary folder (set before the file utilities are first made), resources are entries of one
// package in the bundle (the file layer reads packages), and catalogue entries name them. A
// headless GL context serves the textures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "../files/PackageWriter.h"
#include "EMConfiguration.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMTestGL.h"
#include "EMTextureCache.h"

namespace restest {

class ResourceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "emres-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_root = tmpl + "/";
        // The install's folder only: the file utilities make the caches' writable root on a first start.
        std::filesystem::create_directories(m_root + "bundle/Resource");
        ::setenv("EM_CACHES_PATH", (m_root + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_root + "bundle").c_str(), 1);
        ASSERT_TRUE(m_gl.isReady());
        ember::EMConfiguration::sharedConfiguration()->gatherGPUInfo();
    }

    void TearDown() override
    {
        ember::EMResourceManager::purgeSharedManager();
        ember::EMTextureCache::purgeSharedTextureCache();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The package is rewritten whole after every change.
    void writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        m_entries[name] = std::string(bytes.begin(), bytes.end());
        writePackage();
    }

    void removeFile(const std::string& name)
    {
        m_entries.erase(name);
        writePackage();
    }

    void writePackage()
    {
        std::vector<testpkg::Entry> entries;
        for (const auto& e : m_entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            entries.push_back(entry);
        }
        ember::EMPlatformFileUtils* files = ember::EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
        std::string path = files->getBundleRootPath() + files->getPackageDirectory(0) + kPackage;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string bytes = testpkg::buildPackage(entries);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // A catalogue entry for the package entry `name`.
    bool catalogue(const std::string& name, const char* language = nullptr)
    {
        ember::EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = kPackage;
        return ember::EMResourceManager::sharedResourceManager()->addResource(name.c_str(), language, info);
    }

    void addFile(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        writeFile(name, bytes);
        catalogue(name);
    }

    static constexpr const char* kPackage = "test.pkg";
    std::map<std::string, std::string> m_entries;
    std::string m_root;
    ember::test::EMTestGL m_gl{8, 8};
};

} // namespace restest
