// Sprite sheets registered through the texture loader's worker: the frames carry the sheet's plist
// name, so removing another sheet that shares a frame name leaves them. The drain is stepped by
// hand; the tests wait only for the worker to finish its reads.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../images/ImageFixtures.h"
#include "../resource/ResourceFixture.h"
#include "EMDictionary.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureLoader.h"

using namespace ember;

namespace {

class Receiver : public EMObject
{
public:
    void onTexture(EMTexture2D* texture, const char*, const char*, const char*, bool) { textures.push_back(texture); }
    std::vector<EMTexture2D*> textures;
};

std::vector<unsigned char> png(unsigned char shade)
{
    return imgtest::encodePNG(imgtest::solid(4, 4, shade, shade, shade, 255), 4, 4, true);
}

// A format-1 sheet of 2x2 frames under the given names.
std::string sheet(const std::vector<std::string>& names, const std::string& textureFile)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const std::string& n : names) {
        s += "<key>" + n + "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
             "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict>";
    }
    return s + "</dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>textureFileName</key>"
               "<string>" + textureFile + "</string></dict></dict></plist>\n";
}

std::vector<unsigned char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

class SheetLoaderThreadsTest : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        receiver = new Receiver();
        scheduler = EMDirector::sharedDirector()->getScheduler();
    }
    void TearDown() override
    {
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceFixture::TearDown();
        receiver->release();
    }

    EMSpriteFrameCache* frames() { return EMSpriteFrameCache::sharedSpriteFrameCache(); }
    EMTextureLoader& loader() { return EMResourceManager::sharedResourceManager()->getTextureLoader(); }

    // Loads ui.plist (frames "shared" and "ui") through the worker and delivers it.
    void loadSheetInBackground()
    {
        addFile("ui.png", png(200));
        addFile("ui.plist", bytes(sheet({"shared", "ui"}, "ui.png")));
        EMResourceManager::sharedResourceManager()->addTextureAsync("ui.plist", receiver,
                                                                    textureloaded_selector(Receiver::onTexture));
        frame(); // the first frame after scheduling only starts the drain's timer
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loader().getQueuedResultCount() < 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(1u, loader().getQueuedResultCount());
        frame();
        ASSERT_EQ(1u, receiver->textures.size());
        ASSERT_NE(nullptr, receiver->textures[0]);
        EXPECT_EQ(0, loader().getPendingCount());
    }

    // Registers other.plist (frames "shared" and "other") on the synchronous road and removes it.
    void loadAndRemoveOtherSheet()
    {
        addFile("other.png", png(50));
        const std::string path = m_root + "other.plist";
        std::ofstream(path) << sheet({"shared", "other"}, "other.png");
        frames()->addFramesFromPlist(path.c_str(), "other.png");
        ASSERT_NE(nullptr, frames()->frameForName("other"));
        EXPECT_EQ(path, frames()->frameForName("other")->getSheetName());
        frames()->removeFramesFromPlist(path.c_str());
        EXPECT_EQ(nullptr, frames()->frameForName("other"));
    }

    void expectOwnFramesRemain()
    {
        for (const char* name : {"shared", "ui"}) {
            EMSpriteFrame* f = frames()->frameForName(name);
            ASSERT_NE(nullptr, f) << name;
            EXPECT_EQ("ui.plist", f->getSheetName()) << name;
            EXPECT_EQ(receiver->textures[0], f->getTexture()) << name;
        }
        // Their own sheet still takes them.
        const std::string text = sheet({"shared", "ui"}, "ui.png");
        EMDictionary* own = EMFileUtils::sharedFileUtils()->createEMDictionaryWithData(
            reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()));
        ASSERT_NE(nullptr, own);
        frames()->removeFramesFromDictionary(own, "ui.plist");
        own->release();
        EXPECT_EQ(0u, frames()->getFrameCount());
    }

    void frame() { scheduler->update(1.0f / 60.0f); }

    Receiver* receiver = nullptr;
    EMScheduler* scheduler = nullptr;
};

} // namespace

TEST_F(SheetLoaderThreadsTest, FramesCarryTheirSheetThroughTheFrameCacheHandler)
{
    frames(); // installs the frame cache's handler
    loadSheetInBackground();
    loadAndRemoveOtherSheet();
    expectOwnFramesRemain();
}

TEST_F(SheetLoaderThreadsTest, FramesCarryTheirSheetWithoutAHandler)
{
    EMTextureLoader::setSheetFramesHandler(nullptr);
    loadSheetInBackground();
    loadAndRemoveOtherSheet();
    expectOwnFramesRemain();
}
