// The activity, arena and ranking messages against the game-server peer: the battle fixture's
// bodies and tables with the analytics sink's lines, toasts, the waiting window and the processers.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../battle_messages/BattleFixture.h"
#include "Analytics.h"
#include "CommunicateController.h"
#include "EMFileUtils.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"

namespace activitytest {

using roadtest::Body;

class ActivityFixture : public battletest::BattleFixture
{
protected:
    template <class T>
    static T* Processer()
    {
        return MessageProcesserManager::GetInstance()->GetProcesser<T>();
    }

    std::vector<std::string> AnalyticsLines()
    {
        std::ifstream in(AnalyticsFilePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    int Posted(const std::string& name)
    {
        const auto names = notes.Names();
        return int(std::count(names.begin(), names.end(), name));
    }

    bool IsWaiting(int mode) { return Waiting() && Waiting()->IsWaiting(mode); }
};

} // namespace activitytest
