/*
 * Carries server messages to screens and texts along two roads. An operation body is dispatched by
 * its leading code in OnSystemOperate, and each branch reads its own arguments from the same
 * cursor, so the order of the reads is the order on the wire. A system text is read in its own
 * Process, formatted from the language config and then shown by display mode. What arrives ends as
 * a toast, a box, an opened controller, values in SystemData or a posted notification.
 */
#include "SystemMessageProcesser.h"

#include <vector>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameScreenTable.h"
#include "LanguageConfig.h"
#include "NetMessages.h"
#include "ReplyDispatch.h"
#include "SystemData.h"
#include "WireText.h"

using ember::brightwork::BWBundle;

namespace {

// The language texts of the connection-notice reasons 1 to 4.
const uint32_t kNoticeTexts[] = { 20000126, 20000127, 20000128, 20000160 };

// Cuts spaces and tabs at both ends and keeps those inside: for " a b\t" first is 1 and last is 3,
// so 3 characters are taken and "a b" remains.
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first position; substr would throw on npos.
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

const char* SystemMessageProcesser::GetScreenName(uint32_t controllerType)
{
    return GetControllerWindow(controllerType);
}

std::string SystemMessageProcesser::FormatSystemText(uint32_t textId, const std::string& parameters)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!language) {
        return std::string();
    }
    const std::string trimmed = TrimBlanks(parameters);
    // Without this branch an empty parameter text would split into one empty part and reach the
    // formatter with an argument instead of none.
    if (trimmed.empty()) {
        return language->GetFormatString(textId);
    }
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        const size_t cut = trimmed.find('#', from);
        // Empty parts are kept, so "a##b" gives "a", "" and "b" and the later parts hold their
        // positions.
        parts.push_back(TrimBlanks(trimmed.substr(from, cut == std::string::npos ? std::string::npos : cut - from)));
        // The part is added before the count is checked, so a sixth part ends the loop with size 6
        // and the switch falls to its default: "1#2#3#4#5#6#7" gives an empty text.
        if (cut == std::string::npos || parts.size() > kMaxTextParts) {
            break;
        }
        from = cut + 1;
    }
    // Texts go to the checked formatter as texts, so a part never decides what it reads.
    switch (parts.size()) {
    case 1: return language->GetFormatString(textId, parts[0].c_str());
    case 2: return language->GetFormatString(textId, parts[0].c_str(), parts[1].c_str());
    case 3: return language->GetFormatString(textId, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    case 4:
        return language->GetFormatString(textId, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(),
                                         parts[3].c_str());
    case 5:
        return language->GetFormatString(textId, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(),
                                         parts[3].c_str(), parts[4].c_str());
    default: return std::string();
    }
}

void SystemMessageProcesser::ShowSystemText(uint32_t mode, const std::string& text)
{
    // Mode 0 and modes above 8 show nothing.
    switch (mode) {
    case 1: ShowToast(text.c_str()); break;
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8: ShowMessageBox(text.c_str(), nullptr, nullptr, nullptr, nullptr); break;
    case 5:
        if (SystemData* data = DynamicData::GetInstance()->GetData<SystemData>()) {
            data->AddBroadcast(text.c_str());
        }
        break;
    default: break;
    }
}

void SystemMessageProcesser::OnSystemOperate(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpOpenScreen: {
        const uint32_t controllerType = body.ReadU32();
        // Held in a local so that the pointer passed to OpenScreen stays valid for the whole call.
        const std::string json = ReadZeroText(body);
        OpenScreen(controllerType, json.c_str());
        break;
    }
    case kOpConnectionNotice: OnConnectionNotice(body.ReadU32()); break;
    case kOpOpenWorldMap: OpenWorldMap(); break;
    default: break;
    }
}

void SystemMessageProcesser::OpenScreen(uint32_t controllerType, const char* json)
{
    const char* name = GetScreenName(controllerType);
    if (!name) {
        return;
    }
    BWBundle* bundle = nullptr;
    JsonToBundle(bundle, json);
    GameControllerManager::GetInstance()->OpenControllerWithEffect(name, kOpenEffect, bundle);
}

void SystemMessageProcesser::OnConnectionNotice(uint32_t reason)
{
    // Guards the table index below: reason 3 reads kNoticeTexts[2], 20000128, while reason 0 would
    // wrap to a huge index.
    if (reason < 1 || reason > 4) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text = language ? language->GetFormatString(kNoticeTexts[reason - 1]) : std::string();
    SystemData* data = DynamicData::GetInstance()->GetData<SystemData>();
    // Text and reason are stored together or not at all, so a missing text leaves the earlier
    // notice untouched.
    if (text.empty() || !data) {
        return;
    }
    data->SetConnectionNotice(text.c_str());
    data->SetConnectionNoticeReason(static_cast<int>(reason));
}

void SystemMessageProcesser::OpenWorldMap()
{
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("open_world_map");
}

void MsgSystemText::Process()
{
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    const uint32_t mode = body.ReadU32();
    const uint32_t textId = body.ReadU32();
    const std::string parameters = ReadZeroText(body);
    // Both helpers are static, so no processer has to be looked up for this message.
    SystemMessageProcesser::ShowSystemText(mode, SystemMessageProcesser::FormatSystemText(textId, parameters));
}

void MsgSystemOperate::Process()
{
    ProcessReply(*this, &SystemMessageProcesser::OnSystemOperate);
}
