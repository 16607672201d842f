/*
 * Sends the two ranking requests and unpacks their replies into RankNewData. Each request opens a
 * waiting window under its own mode number, and the matching handler closes that window before any
 * check, so a refused or unusable reply does not leave it open. The handlers read the body through
 * one advancing cursor, which makes the order of the reads the wire format. A notification goes
 * out only after the data is stored.
 */
#include "RankNewProcesser.h"

#include <cstring>
#include <string>

#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "NetMessages.h"
#include "Network.h"
#include "RankNewData.h"

using ember::brightwork::BWNotificationCenter;

namespace {

// A type number and two 64-byte titles: 4 + 64 + 64 = 132. It must match the reads in OnRankList.
constexpr uint32_t kTypeRecordSize = 132;
// The rank, the 64-bit character id and the value take 4 + 8 + 4 = 16 bytes, which leaves 256 for
// the row's 64-byte texts.
constexpr uint32_t kRowSize = 272;

std::string ReadText(CBufferResolve& body)
{
    char text[64] = {};
    body.ReadBytes(text, sizeof(text));
    // strnlen stops at the field's end, so a text that fills all 64 bytes without a 0 is kept
    // whole.
    return std::string(text, strnlen(text, sizeof(text)));
}

} // namespace

bool RankNewProcesser::RequestRankList()
{
    ShowCommunicateWindow(kListWaitMode, kRequestTimeOut);
    const uint32_t code = 4023;
    return SendMessageEx(kRequestType, &code, static_cast<int32_t>(sizeof(code)));
}

bool RankNewProcesser::RequestRankData(uint32_t type)
{
    ShowCommunicateWindow(kDataWaitMode, kRequestTimeOut);
    const uint32_t body[2] = { 4025, type };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void RankNewProcesser::OnRankList(CBufferResolve& body)
{
    HideCommunicateWindow(kListWaitMode);
    RankNewData* data = DynamicData::GetInstance()->GetData<RankNewData>();
    if (!data) {
        return;
    }
    // Cleared before the new types are added, so types from an earlier list do not mix with these.
    data->Clear();
    const uint32_t n = body.CapCount(body.ReadU32(), kTypeRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        RankType entry;
        entry.type = body.ReadU32();
        entry.titles[0] = ReadText(body);
        entry.titles[1] = ReadText(body);
        data->AddRankType(entry);
    }
    BWNotificationCenter::GetInstance()->PostNotification("receive_rank_list");
}

void RankNewProcesser::OnRankData(CBufferResolve& body)
{
    HideCommunicateWindow(kDataWaitMode);
    RankNewData* data = DynamicData::GetInstance()->GetData<RankNewData>();
    if (!data) {
        return;
    }
    const uint32_t result = body.ReadU32();
    // A refused ranking shows its error and leaves the stored rankings untouched.
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t type = body.ReadU32();
    RankData ranking;
    ranking.headers[0] = ReadText(body);
    ranking.headers[1] = ReadText(body);
    const uint32_t n = body.CapCount(body.ReadU32(), kRowSize);
    ranking.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        RankRow row;
        row.rank = body.ReadU32();
        row.characterId = body.ReadU64();
        for (std::string& text : row.texts) {
            text = ReadText(body);
        }
        row.value = body.ReadU32();
        ranking.rows.push_back(row);
    }
    ranking.ownValue = body.ReadU32();
    ranking.ownTexts[0] = ReadText(body);
    ranking.ownTexts[1] = ReadText(body);
    data->SetRankData(type, ranking);
    BWNotificationCenter::GetInstance()->PostNotification("receive_rank_data");
}

void MsgRankOperateResult::Process() {}
