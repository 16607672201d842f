/*
 * Keeps keyed values that threads share, locking once per call. A has() followed by a get() is
 * therefore two steps, and another thread may change the key in between; a single get() answers
 * both questions.
 */
#include "LumoContentInfo.h"

LumoContentInfo& LumoContentInfo::getContentIfo()
{
    // C++ runs this initialiser once even when several threads race for the first call.
    static LumoContentInfo* shared = new LumoContentInfo();
    return *shared;
}

std::optional<LumoContentValue> LumoContentInfo::get(const std::string& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::string LumoContentInfo::text(const std::string& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::string();
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

bool LumoContentInfo::has(const std::string& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_values.count(key) != 0;
}

void LumoContentInfo::set(const std::string& key, const LumoContentValue& value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Replaces any earlier value, even one of another type.
    m_values[key] = value;
}

void LumoContentInfo::remove(const std::string& key)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_values.erase(key);
}

void LumoContentInfo::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_values.clear();
}
