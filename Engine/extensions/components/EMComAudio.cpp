/*
 * Turns a scene-file description into calls on the shared audio engine. serialize resolves the
 * path, then the class name decides between music, which is preloaded and started, and an effect,
 * which is just preloaded. The component itself keeps no sound, only the last path and the loop
 * flag.
 */
#include "EMComAudio.h"

#include "EMComponentDescription.h"
#include "EMFileUtils.h"
#include "EmberAudio.h"
#include "JsonValueHelper.h"
#include "ObjectFactory.h"

NS_EM_BEGIN
namespace extension {

namespace {
EMObject* createEMComAudio()
{
    return EMComAudio::create();
}
} // namespace

ObjectTypeInfo g_EMComAudioType("EMComAudio", &createEMComAudio);

EMComAudio::EMComAudio()
{
    m_name = "EMComAudio";
}

EMComAudio* EMComAudio::create()
{
    EMComAudio* component = new EMComAudio();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

void EMComAudio::onExit()
{
    // The engine is shared, so this also silences sounds that other components started.
    EmberAudio::AudioEngine::sharedEngine()->stopBackgroundMusic(true);
    EmberAudio::AudioEngine::sharedEngine()->stopAllEffects();
}

void EMComAudio::preloadBackgroundMusic(const char* path)
{
    EmberAudio::AudioEngine::sharedEngine()->preloadBackgroundMusic(path);
    // A std::string must not be built from null, so a null path is stored as empty.
    m_filePath = path ? path : "";
    m_loop = false;
}

void EMComAudio::preloadEffect(const char* path)
{
    EmberAudio::AudioEngine::sharedEngine()->preloadEffect(path);
    m_filePath = path ? path : "";
    m_loop = false;
}

bool EMComAudio::serialize(void* value)
{
    EMComponentDescription description;
    if (!description.read(value, this, false) || !description.path) {
        return false;
    }
    const std::string path = EMFileUtils::sharedFileUtils()->fullPathForFilename(description.path);
    if (description.resourceType != 0) {
        return false;
    }
    if (description.className == "EMBackgroundAudio") {
        preloadBackgroundMusic(path.c_str());
        // Must follow the preload, which clears m_loop. The value is read as an integer: 1 loops,
        // while 0, a missing key or a non-integer plays once.
        m_loop = JsonValueHelper::getInstance()->getInt(*description.value, "loop", 0) != 0;
        EmberAudio::AudioEngine::sharedEngine()->playBackgroundMusic(path.c_str(), m_loop);
        return true;
    }
    if (description.className == "EMComAudio") {
        preloadEffect(path.c_str());
        return true;
    }
    return false;
}

} // namespace extension
NS_EM_END
