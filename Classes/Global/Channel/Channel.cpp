#include "Channel.h"

#include <cstdio>

#include "Analytics.h"
#include "BWBundle.h"
#include "BaseScene.h"
#include "BWLog.h"
#include "ClientDebugConfig.h"
#include "EMArray.h"
#include "EMDirector.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMOpenURL.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMString.h"
#include "GameBuildSettings.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameNavigationController.h"
#include "GameScreenFactories.h"
#include "GameScreenTable.h"
#include "LaunchScene.h"
#include "PayController.h"

namespace {

// The leading decimal digits of a text as a number (no digits: 0), wrapping in 32 bits.
bool ReadDecimal(const char* begin, const char* end, uint32_t& value)
{
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    if (p == end || *p < '0' || *p > '9') {
        return false;
    }
    uint32_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10u + static_cast<uint32_t>(*p - '0');
    }
    value = v;
    return true;
}

bool ReadFile(const std::string& path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char buffer[4096];
    size_t n;
    out.clear();
    // A channel file is a few lines; anything past 1 MB is not one.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && out.size() < (1u << 20)) {
        out.append(buffer, n);
    }
    std::fclose(file);
    return true;
}

} // namespace

void Channel::ShowLaunchScene()
{
    if (LaunchScene* scene = LaunchScene::create()) {
        ember::EMDirector::sharedDirector()->runWithScene(scene);
    }
}

void Channel::ExitGame()
{
    AnalyticsEnd();
    ember::EMDirector::sharedDirector()->end();
}

bool Channel::RestartGame()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    BaseScene* scene = director ? dynamic_cast<BaseScene*>(director->getRunningScene()) : nullptr;
    MaskLayer* mask = scene ? scene->GetMaskLayer() : nullptr;
    if (!mask) {
        return false;
    }
    // The mask layer's end of fade replaces the running scene by a new entrance scene.
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
    bundle->PutString("bundle_restart_game", "on_restart_game");
    mask->FadeInMask(BaseScene::kFadeTime, 0, bundle, 0);
    if (mask->GetCallbackObject() != bundle) {
        // Refused (the mask is black already, or another fade-in runs): a restart that waited for
        // a fade that never comes would leave the game under the mask, so it happens now.
        return mask->TryRestart(bundle);
    }
    return true;
}

bool Channel::Pay(uint32_t productId)
{
    std::string url;
    if (!GetPayURL(url, productId)) {
        return false;
    }
    if (url.empty()) {
        return true;
    }
    PayController* page = PayController::create(url.c_str());
    if (!page) {
        return false;
    }
    GameNavigationController::GetShared()->pushViewController(page, true);
    return true;
}

bool Channel::OpenURL(const char* url)
{
    if (!url || !*url) {
        return false;
    }
    // Refused addresses (anything but http and https) and a browser that cannot start answer false.
    return ember::emOpenURL(url);
}

bool Channel::Initialize()
{
    RegisterControllerFactories();
    const bool result = ReadChannelFile();
    if (!result) {
        BW_LOG_ERROR("Read channel.plist Fail.");
    }
    // The override and the logos apply whatever the file gave.
    ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    if (debug && debug->IsMainChannelIdActive()) {
        m_mainChannelId = static_cast<int32_t>(debug->GetMainChannelId());
    }
    CollectLogos();
    return result;
}

bool Channel::ReadChannelFile()
{
    std::string bytes;
    if (!ReadFile(ember::EMPlatformFileUtilsLinux::getBundlePath() + "channel.plist", bytes)) {
        return false;
    }
    ember::EMArray* array = ember::emPlistArrayFromData(bytes.data(), bytes.size());
    if (!array) {
        return false;
    }
    std::string first;
    ember::EMString* element = array->count() > 0 ? dynamic_cast<ember::EMString*>(array->objectAtIndex(0)) : nullptr;
    const bool haveElement = element != nullptr;
    if (element) {
        first = element->getCString();
    }
    array->release();
    if (!haveElement) {
        return false;
    }
    const size_t dot = first.find('.');
    if (dot == std::string::npos || first.find('.', dot + 1) != std::string::npos) {
        return false;
    }
    uint32_t mainId = 0;
    uint32_t subId = 0;
    ReadDecimal(first.data(), first.data() + dot, mainId);
    ReadDecimal(first.data() + dot + 1, first.data() + first.size(), subId);
    m_mainChannelId = static_cast<int32_t>(mainId);
    m_subChannelId = static_cast<int32_t>(subId);
    m_appVersionName = GAME_APP_VERSION_NAME;
    m_appVersionCode = ParseVersionCode(m_appVersionName.c_str());
    return true;
}

void Channel::SetSpareText(const char* text)
{
    if (text) {
        m_spareText = text;
    }
}

const char* Channel::GetChannelKey() const
{
    return GAME_CHANNEL_KEY;
}

void Channel::RegisterControllerFactories()
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    for (size_t i = 0; i < kGameScreenCount; ++i) {
        const GameScreenRow& row = kGameScreens[i];
        GameScreenFactoryMaker maker = FindGameScreenFactoryMaker(row.windowName);
        if (!maker) {
            continue;
        }
        ember::brightwork::BWUIControllerFactory* factory = maker(row.layoutFile, row.windowName);
        if (!manager->RegisterControllerFactory(factory)) {
            // Refused (already registered): it stays ours.
            delete factory;
        }
    }
}

void Channel::ReportPay(double cash, uint32_t coin)
{
    AnalyticsPay(cash, 1, static_cast<double>(coin));
}

int32_t Channel::ParseVersionCode(const char* text)
{
    if (!text || !*text) {
        return 0;
    }
    std::vector<uint32_t> parts;
    uint32_t value = 0;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == '.' || *p == '\0') {
            // An empty rest after a final dot is no part.
            if (*p == '\0' && p == start && !parts.empty()) {
                break;
            }
            // A part without a number repeats the one before it.
            ReadDecimal(start, p, value);
            parts.push_back(value);
            if (*p == '\0') {
                break;
            }
            start = p + 1;
        }
    }
    uint32_t code = 0;
    uint32_t factor = 1;
    for (size_t i = parts.size(); i-- > 0;) {
        code += parts[i] * factor;
        factor *= 1000u;
    }
    return static_cast<int32_t>(code);
}
