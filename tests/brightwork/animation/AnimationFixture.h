// Animation widgets over export files kept in a test package: a bone showing a 10 x 6 sprite frame that
// the test registers itself, with or without a movement.
#pragma once

#include "../../ember/resource/ResourceFixture.h"

#include "BWUIAnimation.h"
#include "BWUISystem.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMDataReaderHelper.h"
#include "EMDirector.h"
#include "EMSpriteFrameCache.h"
#include "EMTestScene.h"
#include "EMTestTextures.h"

#include <string>
#include <vector>

namespace animtest {

using namespace ember;
using namespace ember::brightwork;
using namespace ember::extension;

// Writes a one-bone armature export as JSON text and serves it to animation widgets through the
// resource fixture's files. addExport stores the text under a path, preload also has the shared
// data manager read it, and a widget given that path then finds the data waiting. The sprite frame
// named in the text is registered in SetUp, so an armature can be built only after that. All
// widgets of a test report to the same counting delegate, and TearDown takes the shared managers
// down before the director.
inline std::string exportFile(const std::string& armature, bool withMovement = true)
{
    const std::string movements =
        withMovement ? R"([{"name":"m","dr":10,"lp":true,"mov_bone_data":[{"name":"b","frame_data":[{"dI":0,"fi":0}]}]}])"
                     : "[]";
    return R"({"armature_data":[{"name":")" + armature +
           R"(","bone_data":[{"name":"b","display_data":[{"displayType":0,"name":"dot.png"}]}]}],)" +
           R"("animation_data":[{"name":")" + armature + R"(","mov_data":)" + movements + "}]}";
}

class Delegate : public BWUIAnimationDelegate
{
public:
    void OnAnimationLoaded(BWUIAnimation* animation) override
    {
        ++calls;
        last = animation;
        // Plays from inside the load callback, so a test can check that the armature is already in
        // place when the delegate is told.
        if (playOnLoad)
            animation->Play();
    }
    int calls = 0;
    BWUIAnimation* last = nullptr;
    bool playOnLoad = false;
};

class AnimationFixture : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        restest::ResourceFixture::SetUp();
        test::EMTestDirector(8, 8);
        // The name must match the display name in exportFile, and 10 x 6 is the size the tests
        // later expect of the armature and the widget.
        test::EMTestAddSpriteFrame("dot.png", test::EMTestSolidTexture(10, 6, 255, 255, 255), 0, 0, 10, 6);
    }

    void TearDown() override
    {
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        EMArmatureDataManager::purge();
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        BWUISystem::DestroyInstance();
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        // Drains the pool a second time, for what the teardown steps above may have autoreleased.
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        restest::ResourceFixture::TearDown();
    }

    static EMArmatureDataManager* manager() { return EMArmatureDataManager::sharedArmatureDataManager(); }

    void addExport(const std::string& path, const std::string& armature, bool withMovement = true)
    {
        const std::string text = exportFile(armature, withMovement);
        addFile(path, std::vector<unsigned char>(text.begin(), text.end()));
    }

    // Read once ahead, so that the widget's request is answered at once.
    void preload(const std::string& path, const std::string& armature, bool withMovement = true)
    {
        addExport(path, armature, withMovement);
        manager()->addArmatureFileInfo(path);
        // A failed ASSERT in a helper leaves only the helper, so the test body would still go on
        // after it.
        ASSERT_NE(manager()->getAnimationData(armature), nullptr);
    }

    // Retained by the test; released with done().
    BWUIAnimation* widget()
    {
        BWUIAnimation* w = BWUIAnimation::create();
        w->retain();
        w->SetDelegate(&delegate);
        return w;
    }

    // Lent to the widgets by address and shared by them, so calls adds up over all widgets of one
    // test.
    Delegate delegate;
};

} // namespace animtest
