// A set of audio objects muted or enabled together (the sound engine, sound sources, long
// sources, the audio manager: anything that is an SEAudioInterruptTarget). Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMArray;

class SEAudioInterruptTarget
{
public:
    virtual ~SEAudioInterruptTarget() {}
    virtual void setMute(bool mute) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class SEAudioInterruptTargetGroup : public EMObject, public SEAudioInterruptTarget
{
public:
    static SEAudioInterruptTargetGroup* create();
    ~SEAudioInterruptTargetGroup() override;

    // The target takes the group's mute and enabled values first. An object that is no target is
    // refused (false).
    bool addAudioInterruptTarget(EMObject* target);
    void removeAudioInterruptTarget(EMObject* target);
    void setMute(bool mute) override;
    bool mute() const { return mute_; }
    void setEnabled(bool enabled) override;
    bool enabled() const { return enabled_; }
    uint32_t count() const;

private:
    SEAudioInterruptTargetGroup();

    EMArray* children_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
};

NS_EM_END
