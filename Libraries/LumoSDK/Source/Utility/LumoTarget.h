// Completion by target and action: an object names the one-argument operations it answers, and a
// completion is delivered only when the target answers the named one; otherwise it is dropped
// silently. Targets are engine objects (retained while a completion is pending); their table and
// their count are the main thread's.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

#include "EMObject.h"

class LumoTarget : public ember::EMObject
{
public:
    bool respondsToAction(const std::string& action) const { return m_actions.count(action) != 0; }
    // Runs the action with the argument when the target answers it; false (nothing run) otherwise.
    bool performAction(const std::string& action, const std::any& argument)
    {
        auto it = m_actions.find(action);
        if (it == m_actions.end())
            return false;
        it->second(argument);
        return true;
    }

protected:
    void answerAction(const std::string& action, std::function<void(const std::any&)> body)
    {
        m_actions[action] = std::move(body);
    }

private:
    std::map<std::string, std::function<void(const std::any&)>> m_actions;
};
