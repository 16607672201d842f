// The covering overlays of a screen whose platform views (text fields, web page) lie above the
// game's drawing: each kind at most once (8 the waiting window, 21 the message box). Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class CoverList
{
public:
    static constexpr int32_t kWaiting = 8;
    static constexpr int32_t kMessageBox = 21;

    // False when the kind was already listed.
    bool Add(int32_t kind)
    {
        if (Has(kind)) {
            return false;
        }
        m_kinds.push_back(kind);
        return true;
    }
    // False when the kind was not listed.
    bool Remove(int32_t kind)
    {
        auto it = std::find(m_kinds.begin(), m_kinds.end(), kind);
        if (it == m_kinds.end()) {
            return false;
        }
        m_kinds.erase(it);
        return true;
    }
    bool Has(int32_t kind) const { return std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end(); }
    bool IsEmpty() const { return m_kinds.empty(); }

    // The change a notification of the waiting window or message box asks for: +kind, -kind or 0.
    static int32_t FromNotification(const char* name)
    {
        if (!name) return 0;
        if (!std::strcmp(name, "on_communicate_opened")) return kWaiting;
        if (!std::strcmp(name, "on_message_box_opened")) return kMessageBox;
        if (!std::strcmp(name, "on_communicate_closed")) return -kWaiting;
        if (!std::strcmp(name, "on_message_box_closed")) return -kMessageBox;
        return 0;
    }

private:
    std::vector<int32_t> m_kinds;
};
