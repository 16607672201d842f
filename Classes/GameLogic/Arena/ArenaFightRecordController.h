// The arena fight log ("ArenaFightRecordWnd", "ArenaFightRecord.xml"): the player's recent fights,
// attacks and defences, each told from the player's side, with a revenge button where the server
// offers one. Each opening asks for the log. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "ArenaData.h"
#include "ArenaListPopup.h"
#include "BWUIEventWedge.h"

// The fields of a 376-byte fight record; texts end at their room's end even without a NUL.
struct ArenaFightRecordView
{
    explicit ArenaFightRecordView(const ArenaFightRecord& record) : bytes(record.bytes) {}
    uint64_t GetId() const { return U64(0); }
    uint32_t GetResult() const { return U32(20); }
    uint32_t GetTime() const { return U32(24); }
    uint32_t GetDirection() const { return U32(32); }
    int32_t GetRankChange() const { return int32_t(U32(36)); }
    uint64_t GetAttackerId() const { return U64(40); }
    std::string GetAttackerNick() const { return Text(48, 32); }
    std::string GetAttackerAvatar() const { return Text(84, 40); }
    uint64_t GetDefenderId() const { return U64(204); }
    std::string GetDefenderNick() const { return Text(212, 32); }
    uint64_t GetRevengeId() const { return U64(368); }

    uint64_t U64(size_t at) const;
    uint32_t U32(size_t at) const;
    std::string Text(size_t at, size_t room) const;

    const uint8_t* bytes;
};

class ArenaFightRecordController : public ArenaListPopup
{
public:
    ArenaFightRecordController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ArenaFightRecordController() override = default;

    void _BindWidgetEvents() override;
    void _OnDestroy() override;
    // After the log's reply: its rows, or the line that says there are none yet.
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // 0 and 1 swap; any other value stays.
    static uint32_t TurnOver(uint32_t value) { return value == 0 ? 1 : value == 1 ? 0 : value; }
    // Local time, "%Y-%m-%d %X".
    static std::string FormatTime(uint32_t seconds);

protected:
    void Request(ArenaMessageProcesser& processer) override;

private:
    void FillRow(ember::brightwork::BWUIWidget* cell, size_t index);
    void OnCell(ember::brightwork::BWUIEvent*) {}
    void OnRevenge(ember::brightwork::BWUIEvent* event);

    // The rows' buttons.
    ember::brightwork::BWUIEventWedge<ArenaFightRecordController> m_wedge;
};
