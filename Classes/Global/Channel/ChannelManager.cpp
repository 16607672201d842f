/*
 * Holds one counted reference to the current channel, replacing it on each initialisation until
 * one succeeds and releasing it on destruction.
 */
#include "ChannelManager.h"

#include "Channel.h"
#include "EMCommon.h"
#include "LumoChannel.h"

ChannelManager::~ChannelManager()
{
    if (m_channel) {
        m_channel->release();
        m_channel = nullptr;
    }
}

bool ChannelManager::Initialize()
{
    if (m_initialized) {
        return true;
    }
    if (m_channel) {
        m_channel->release();
    }
    m_channel = new LumoChannel();
    if (m_channel->Initialize()) {
        m_initialized = true;
        return true;
    }
    ember::EMMessageBox("Channel Initialize Fail.", "");
    return false;
}

void ChannelManager::SetChannel(Channel* channel)
{
    if (m_channel == channel) {
        return;
    }
    if (m_channel) {
        m_channel->release();
    }
    // The caller's reference is taken over without a retain, so the caller must not release it
    // afterwards.
    m_channel = channel;
    m_initialized = channel != nullptr;
}
