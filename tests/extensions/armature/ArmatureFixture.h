// Armatures built from definitions made in the test: bones with sprite displays over one-colour
// textures registered as sprite frames, movements with key frames, and a headless surface to draw on.
#pragma once

#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMDisplayManager.h"
#include "EMSkin.h"
#include "EMSpriteFrameCache.h"
#include "EMString.h"
#include "EMTestScene.h"
#include "EMTestTextures.h"
#include "EMTexture2D.h"
#include "EMTween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace armtest {

using namespace ember;
using namespace ember::extension;

// Records what an armature's player delivers, in order.
class Recorder : public EMObject
{
public:
    // One shape for both kinds of event: a movement event fills type and leaves the frame numbers
    // at 0, a frame event does the reverse.
    struct Entry
    {
        bool frame;
        std::string name;
        int type;
        int origin;
        int current;
        int update;
    };

    void onMovement(EMArmature* armature, MovementEventType type, const char* id)
    {
        // Recorded before the hook runs, so events the hook itself sets off are listed after the
        // one that caused them. The id is copied into a string and must not be null.
        entries.push_back(Entry{ false, id, int(type), 0, 0, updateIndex });
        if (onMovementHook)
            onMovementHook(armature, type, id);
    }
    void onFrame(EMBone* bone, const char* name, int origin, int current)
    {
        entries.push_back(Entry{ true, name, 0, origin, current, updateIndex });
        if (onFrameHook)
            onFrameHook(bone, name);
    }
    // Routes both callbacks of the armature's player here. Attached to several armatures, one
    // recorder mixes their events in a single list.
    void attach(EMArmature* armature)
    {
        armature->getAnimation()->setMovementEventCallback(this, movementEvent_selector(Recorder::onMovement));
        armature->getAnimation()->setFrameEventCallback(this, frameEvent_selector(Recorder::onFrame));
    }

    std::vector<Entry> entries;
    // Nothing here advances it: a test sets it before each update to learn during which update an
    // event came.
    int updateIndex = 0;
    std::function<void(EMArmature*, MovementEventType, const char*)> onMovementHook;
    std::function<void(EMBone*, const char*)> onFrameHook;
};

class ArmatureFixture : public test::EMDirectorFixture
{
protected:
    ArmatureFixture() : EMDirectorFixture(64, 64) {}

    // Replaces the base teardown without calling it. The shared caches go first, then the
    // director, and the pool is popped last so that autoreleased objects outlive whatever may
    // still refer to them.
    void TearDown() override
    {
        EMArmatureDataManager::purge();
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        test::EMTestEndDirector();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }

    static EMArmatureDataManager* manager() { return EMArmatureDataManager::sharedArmatureDataManager(); }

    // An autoreleased one-colour texture registered as the sprite frame `frame` (".png" name).
    EMTexture2D* addFrame(const std::string& frame, int w, int h, unsigned char r, unsigned char g, unsigned char b)
    {
        EMTexture2D* t = test::EMTestSolidTexture(w, h, r, g, b);
        addFrameOf(frame, t, 0, 0, w, h);
        return t;
    }

    // A frame over part of an existing texture.
    void addFrameOf(const std::string& frame, EMTexture2D* t, int x, int y, int w, int h)
    {
        test::EMTestAddSpriteFrame(frame, t, x, y, w, h);
    }

    // Definitions under construction; register() hands them to the data manager.
    struct Def
    {
        // Borrowed pointers: define() autoreleases both objects, so they must be registered before
        // the pool drains if they are to be kept.
        EMArmatureData* armature = nullptr;
        EMAnimationData* animation = nullptr;
    };

    Def define(const std::string& name, float version = 0.3f)
    {
        Def d;
        d.armature = new EMArmatureData();
        d.armature->init();
        d.armature->name = name;
        d.armature->version = version;
        d.armature->autorelease();
        d.animation = new EMAnimationData();
        d.animation->name = name;
        d.animation->autorelease();
        return d;
    }

    void registerDef(const Def& d)
    {
        manager()->addArmatureData(d.armature->name, d.armature);
        manager()->addAnimationData(d.animation->name, d.animation);
    }

    // A bone with one display per entry of `displays` (sprite frame names; "@name" is a child armature,
    // "!path" a particle system).
    EMBoneData* bone(const Def& d, const std::string& name, const std::string& parent = "", int z = 0,
                     const std::vector<std::string>& displays = {}, float x = 0, float y = 0)
    {
        // The reference from new is released once the armature data has taken the bone, so the
        // returned pointer is borrowed and good only while that data lives. The helpers below work
        // the same way.
        EMBoneData* b = new EMBoneData();
        b->init();
        b->name = name;
        b->parentName = parent;
        b->zOrder = z;
        b->x = x;
        b->y = y;
        for (const std::string& disp : displays) {
            EMDisplayData* data = nullptr;
            // The prefix picks the display type and is cut off: "@arm" becomes an armature display
            // named "arm". A name without a prefix is used whole as a sprite frame.
            if (!disp.empty() && disp[0] == '@') {
                data = new EMArmatureDisplayData();
                data->displayName = disp.substr(1);
            } else if (!disp.empty() && disp[0] == '!') {
                data = new EMParticleDisplayData();
                data->displayName = disp.substr(1);
            } else {
                data = new EMSpriteDisplayData();
                data->displayName = disp;
            }
            b->addDisplayData(data);
            data->release();
        }
        d.armature->addBoneData(b);
        b->release();
        return b;
    }

    EMMovementData* movement(const Def& d, const std::string& name, int duration, int transition = 0,
                             bool loop = true, int tweenDuration = 0, int easing = 0)
    {
        EMMovementData* m = new EMMovementData();
        m->name = name;
        m->duration = duration;
        m->transitionFrames = transition;
        m->loop = loop;
        m->tweenDuration = tweenDuration;
        m->tweenEasing = easing;
        // The fields covered by the parameters are filled in before the movement is added, so its
        // name is already set when the animation data takes it.
        d.animation->addMovement(m);
        m->release();
        return m;
    }

    // Gives the movement its keys for one bone; the name has to match that passed to bone() for
    // the two to belong together.
    EMMovementBoneData* track(EMMovementData* m, const std::string& boneName)
    {
        EMMovementBoneData* mb = new EMMovementBoneData();
        mb->init();
        mb->name = boneName;
        m->addMovementBoneData(mb);
        mb->release();
        return mb;
    }

    // Keys are added in the order of the calls and not sorted here, so a test should add them by
    // rising index.
    EMFrameData* key(EMMovementBoneData* mb, int index, float x = 0, float y = 0, int display = 0)
    {
        EMFrameData* f = new EMFrameData();
        f->frameIndex = index;
        f->x = x;
        f->y = y;
        f->displayIndex = display;
        mb->addFrameData(f);
        f->release();
        return f;
    }

    // Clears, visits the armature and leaves the result in the surface.
    void render(EMNode* node)
    {
        // Transparent black, so a pixel the armature did not cover reads back as all zeros.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        // Waits until drawing is complete, so the surface can be read right after.
        glFinish();
    }
};

// The length of one frame at 60 per second, about 0.0167 s, for stepping an armature frame by
// frame.
constexpr float kFrame = 1.0f / 60.0f;

} // namespace armtest
