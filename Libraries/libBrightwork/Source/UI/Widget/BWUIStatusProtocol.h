// The status word of every widget and screen: seven switches read by drawing, hit tests, event
// dispatch and the layout builders. Main thread only.
#pragma once

#include <cstdint>

namespace ember {
namespace brightwork {

enum BWUIStatusBit : uint32_t {
    kBWUIStatusEnabled = 0x2,
    kBWUIStatusVisible = 0x4,
    kBWUIStatusClip = 0x8,
    kBWUIStatusAcceptEvent = 0x10,
    kBWUIStatusInterceptEvent = 0x20,
    kBWUIStatusThroughEvent = 0x40,
    kBWUIStatusInitiativeTriggerEvent = 0x80,
};

class BWUIStatusProtocol
{
public:
    virtual ~BWUIStatusProtocol() {}

    // The base ignores updateLook and recursive; the widget base gives them their meaning.
    virtual void SetEnabled(bool enabled, bool updateLook, bool recursive) { SetStatusFlag(kBWUIStatusEnabled, enabled); }
    virtual void SetVisible(bool on) { SetStatusFlag(kBWUIStatusVisible, on); }
    virtual void SetClip(bool on) { SetStatusFlag(kBWUIStatusClip, on); }
    virtual void SetAcceptEvent(bool on) { SetStatusFlag(kBWUIStatusAcceptEvent, on); }
    virtual void SetInterceptEvent(bool on) { SetStatusFlag(kBWUIStatusInterceptEvent, on); }
    virtual void SetThroughEvent(bool on) { SetStatusFlag(kBWUIStatusThroughEvent, on); }
    virtual void SetInitiativeTriggerEvent(bool on) { SetStatusFlag(kBWUIStatusInitiativeTriggerEvent, on); }

    virtual bool IsEnabled() const { return (m_status & kBWUIStatusEnabled) != 0; }
    virtual bool IsVisible() const { return (m_status & kBWUIStatusVisible) != 0; }
    virtual bool IsClip() const { return (m_status & kBWUIStatusClip) != 0; }
    virtual bool IsAcceptEvent() const { return (m_status & kBWUIStatusAcceptEvent) != 0; }
    virtual bool IsInterceptEvent() const { return (m_status & kBWUIStatusInterceptEvent) != 0; }
    virtual bool IsThroughEvent() const { return (m_status & kBWUIStatusThroughEvent) != 0; }
    virtual bool IsInitiativeTriggerEvent() const { return (m_status & kBWUIStatusInitiativeTriggerEvent) != 0; }

    // True only when the word changed, so overrides can skip their work otherwise.
    bool SetStatusFlag(uint32_t mask, bool on)
    {
        const uint32_t before = m_status;
        m_status = on ? (m_status | mask) : (m_status & ~mask);
        return m_status != before;
    }
    uint32_t GetStatus() const { return m_status; }

protected:
    uint32_t m_status = 0x16;
};

} // namespace brightwork
} // namespace ember
