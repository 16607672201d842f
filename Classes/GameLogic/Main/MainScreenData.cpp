/*
 * Keeps a few main-screen values in one struct that lives inside a function, and every getter and
 * setter here goes through that single instance. A value reads as its default until somebody sets
 * it.
 */
#include "MainScreenData.h"

namespace MainScreenData {
namespace {

struct Values
{
    uint32_t unreadMails = 0;
    bool arenaRedPoint = false;
    int32_t daySignAutoOpen = 0;
    uint32_t latestNormalNode = 0;
};

// Built on the first call, so it is ready whenever a caller first asks.
Values& Kept()
{
    static Values values;
    return values;
}

} // namespace

uint32_t CountUnreadMails() { return Kept().unreadMails; }
void SetUnreadMails(uint32_t count) { Kept().unreadMails = count; }
bool ArenaHasRedPoint() { return Kept().arenaRedPoint; }
void SetArenaRedPoint(bool on) { Kept().arenaRedPoint = on; }
int32_t GetDaySignAutoOpen() { return Kept().daySignAutoOpen; }
void SetDaySignAutoOpen(int32_t flag) { Kept().daySignAutoOpen = flag; }
uint32_t GetLatestNormalNode() { return Kept().latestNormalNode; }
void SetLatestNormalNode(uint32_t nodeId) { Kept().latestNormalNode = nodeId; }
// Assigning a fresh struct also resets fields added later.
void Reset() { Kept() = Values(); }

} // namespace MainScreenData
