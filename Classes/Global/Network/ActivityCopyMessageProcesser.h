// The activity dungeons (caverns of time, hero trial) on the battle's message types: the list
// (8017/8018), the fight (8019/8020) and the result upload (8021/8022). CMsgBattle routes the
// replies here. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class ActivityCopyMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint32_t kOpActivityCopies = 8017;
    static constexpr uint32_t kOpBattle = 8019;
    static constexpr uint32_t kOpResult = 8021;
    static constexpr uint32_t kResultBodySize = 50012;
    static constexpr uint32_t kResultTextSize = 50000;
    static constexpr uint32_t kDifficultyWireSize = 276;
    static constexpr uint32_t kTextSize = 120;

    // mode: 100 the caverns of time, 200 the hero trial.
    bool RequestActivityCopies(uint32_t code, uint32_t mode);
    bool RequestBattle(uint32_t code, uint32_t formationType, uint32_t difficulty, const uint64_t heroIds[5]);
    // Always sent, 50,012 bytes; only the lowering of the level snapshot's strength needs the node
    // of the fought difficulty and the character data. A text is cut to leave its terminating 0.
    bool SendResult(uint32_t code, uint32_t battleType, uint32_t difficulty, const char* text);

    // The name the activity screens call.
    bool RequestCopyInfo(uint32_t kind) { return RequestActivityCopies(kOpActivityCopies, kind); }

    void OnActivityCopies(CBufferResolve& body);
    void OnBattleStart(CBufferResolve& body);
    void OnResult(CBufferResolve& body);
};
