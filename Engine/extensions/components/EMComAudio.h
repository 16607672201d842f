// A component that plays the music or the sound effect its scene-file description names, and stops
// all sound when it leaves its node. Main thread only.
#pragma once

#include <string>

#include "EMComponent.h"

NS_EM_BEGIN
namespace extension {

class EMComAudio : public EMComponent
{
public:
    EMComAudio();
    ~EMComAudio() override {}

    static EMComAudio* create();
    bool init() override { return true; }
    // Stops the background music and every effect.
    void onExit() override;
    // "EMBackgroundAudio" preloads and plays the music (looping by "loop"); "EMComAudio" preloads
    // the effect. The file must be of resource type 0.
    bool serialize(void* value) override;

    // Each preloads through the audio facade, keeps the path and clears the loop flag.
    void preloadBackgroundMusic(const char* path);
    void preloadEffect(const char* path);

    const std::string& getFile() const { return m_filePath; }
    bool isLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

private:
    std::string m_filePath;
    bool m_loop = false;
};

} // namespace extension
NS_EM_END
