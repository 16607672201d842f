// The player data the main screen reads from objects that land with their own screens (mail,
// arena, daily sign-in, dungeon progress), in one replaceable place: each value is kept here and
// set by whoever knows it (the tests, until those data objects exist). Main thread only.
#pragma once

#include <cstdint>

namespace MainScreenData {

// MailData::CountUnread: mails whose read time is 0.
uint32_t CountUnreadMails();
void SetUnreadMails(uint32_t count);
// ArenaData::HasRedPoint.
bool ArenaHasRedPoint();
void SetArenaRedPoint(bool on);
// The DaySignData flag that asks for the daily sign-in window once the main screen is free.
int32_t GetDaySignAutoOpen();
void SetDaySignAutoOpen(int32_t flag);
// CopyInfoData's latest normal progress record: the furthest normal dungeon node reached.
uint32_t GetLatestNormalNode();
void SetLatestNormalNode(uint32_t nodeId);
// Back to nothing known (a new game).
void Reset();

} // namespace MainScreenData
