// Makes the build's one channel when the game starts and hands it to every caller (null before).
// Owns it. Main thread only.
#pragma once

#include "BWSingletonClass.h"

class Channel;

class ChannelManager : public ember::brightwork::BWSingletonClass<ChannelManager>
{
public:
    ChannelManager() = default;
    ~ChannelManager() override;
    ChannelManager(const ChannelManager&) = delete;
    ChannelManager& operator=(const ChannelManager&) = delete;

    // Once: makes the build's channel and initialises it; a failure shows "Channel Initialize
    // Fail." and keeps the channel, and the next call tries with a new one.
    bool Initialize();
    Channel* GetChannel() const { return m_channel; }
    // Puts a channel in place of the managed one (taking its reference), marked initialised: tests
    // that must see calls the build's channel ignores.
    void SetChannel(Channel* channel);

private:
    Channel* m_channel = nullptr;
    bool m_initialized = false;
};
