// The SDK's process-wide scratch map in which the account, payment, update and message logic leave
// values for each other ("option", "token_key", "paymessage" ...). The account logic writes it on
// background queues while the views read it on the main one, so every access holds one mutex and
// every read hands out a copy. An absent key and a removed key are the same. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "LumoUserListEnt.h"
#include "LumoValue.h"

// A text (most values), a parsed reply ("paymessage") or the game's account list ("gameArray").
using LumoContentValue = std::variant<std::string, LumoValue, std::vector<LumoUserListEnt>>;

class LumoContentInfo
{
public:
    // The one map, made empty by the first call and never released.
    static LumoContentInfo& getContentIfo();

    std::optional<LumoContentValue> get(const std::string& key) const;
    // The text value, or "" when absent or not a text.
    std::string text(const std::string& key) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, const LumoContentValue& value);
    void remove(const std::string& key);
    // Empties the map (the full logout).
    void clear();

private:
    LumoContentInfo() = default;
    mutable std::mutex m_lock;
    std::map<std::string, LumoContentValue> m_values;
};
