/*
 * Carries out logins, payments and start logos for this channel by passing them to the game's
 * message processers, the channel SDK or the launch scene. A payment runs in two halves: Pay marks
 * the channel busy, remembers the product and asks the game server for an order, and PayWithOrder
 * later combines that product with the stored order id and opens the SDK's payment. The state that
 * links such steps (busy flag, product, order id, token, logged-in flag) lives in the Channel
 * base.
 */
#include "LumoChannel.h"

#include <cstdio>
#include <cstring>

#include "AccountCheck.h"
#include "AccountMessageProcesser.h"
#include "BWUISystem.h"
#include "EMLayerColor.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "LaunchScene.h"
#include "MaskLayer.h"
#include "BWFormat.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "ChannelManager.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "ClientDebugConfig.h"
#include "DynamicData.h"
#include "EMCommon.h"
#include "GameBuildSettings.h"
#include "GameConfig.h"
#include "LoginState.h"
#include "LumoSDK.h"
#include "LumoSDKCallBackIOS.h"
#include "LumoSettings.h"
#include "MessageProcesserManager.h"
#include "RechargeData.h"
#include "ServerConfig.h"

bool LumoChannel::Login(const char* account, const char* password)
{
    return SendAccountRequest(account, password, true);
}

bool LumoChannel::Register(const char* account, const char* password)
{
    return SendAccountRequest(account, password, false);
}

bool LumoChannel::SendAccountRequest(const char* account, const char* password, bool login)
{
    // The check comes first, so refused input neither overwrites the remembered account nor
    // reaches the server.
    const int code = CheckAccountInput(account, password);
    if (code != kAccountValid) {
        ShowAccountInputError(code);
        return false;
    }
    LoginState& state = LoginState::Get();
    // Stored before the processer is looked up, so name and password stay remembered even when the
    // lookup fails and the answer is false.
    state.SetAccountName(account);
    state.SetPassword(password);
    AccountMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>();
    if (!processer) {
        return false;
    }
    const uint32_t mainId = static_cast<uint32_t>(GetMainChannelId());
    const uint32_t subId = static_cast<uint32_t>(GetSubChannelId());
    if (login) {
        processer->RequestLogin(account, password, mainId, subId, state.GetDeviceType());
    } else {
        processer->RequestRegister(account, password, mainId, subId, state.GetDeviceType());
    }
    // True means that the request was handed to the processer, not that the server accepted the
    // account.
    return true;
}

bool LumoChannel::SDKLogin()
{
    // Needs SetLoggedIn(true) and the token to be set beforehand; the token stands in for account
    // and password here.
    if (!IsLoggedIn()) {
        ember::EMLog("SDK Not Loinged!");
        return false;
    }
    AccountMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>();
    if (!processer) {
        return false;
    }
    const std::string token = GetSDKToken();
    processer->RequestSDKLogin(token.c_str(), static_cast<uint32_t>(GetMainChannelId()),
                               static_cast<uint32_t>(GetSubChannelId()), LoginState::Get().GetDeviceType());
    return true;
}

bool LumoChannel::Pay(uint32_t productId)
{
    // One payment at a time: a second call is turned away before it touches the stored product,
    // which the payment under way still needs.
    if (IsPayBusy()) {
        ember::EMLog("Busy Now!");
        return false;
    }
    SetPayBusy(true);
    // Must precede RequestPayOrder, which takes no argument and reads the product back through
    // GetPayProduct.
    SetPayProduct(productId);
    RequestPayOrder();
    return true;
}

bool LumoChannel::RequestPayOrder()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!processer) {
        return false;
    }
    return processer->RequestPayOrder(static_cast<uint32_t>(GetMainChannelId()),
                                      static_cast<uint32_t>(GetSubChannelId()), GetPayProduct());
}

bool LumoChannel::PayWithOrder()
{
    // Only the product id was kept since Pay, so price and name are looked up again here. The
    // order id must have been set with SetOrderId before this call.
    const RechargeItem* item = nullptr;
    if (RechargeData* recharge = DynamicData::GetInstance()->GetData<RechargeData>()) {
        item = recharge->FindRechargeItem(GetPayProduct());
    }
    // Without either the payment waits; the recharge screen's close clears the busy flag.
    if (!item || !CharacterManager::GetInstance()->GetLeadingActor()) {
        return false;
    }
    ember::EMLog("Pay Order : %s", GetOrderId().c_str());
    char fee[64];
    // The SDK call takes the price as text, always with two decimals: a price of 6 becomes "6.00".
    std::snprintf(fee, sizeof(fee), "%.2f", static_cast<double>(item->rechargePrice));
    LumoSDK::instance()->showPayWith(GetOrderId().c_str(), fee, kSDKGameId, "", item->rechargeName, GAME_PAY_KEY, "",
                                     GAME_URL_SCHEME);
    // Cleared as soon as the SDK call returns, without waiting for the payment's outcome; from
    // here on Pay accepts a new product.
    SetPayBusy(false);
    return false;
}

bool LumoChannel::GetPayURL(std::string& out, uint32_t productId)
{
    // Emptied first, so every failure below leaves the caller with an empty address instead of an
    // old one.
    out.clear();
    if (productId == 0) {
        return false;
    }
    GameConfig* configs = GameConfig::GetInstance();
    ClientDebugConfig* debug = configs->GetConfig<ClientDebugConfig>();
    ServerConfig* servers = configs->GetConfig<ServerConfig>();
    if (!debug || !servers) {
        return false;
    }
    // The debug configuration can switch to the official pay server's address; otherwise the
    // server configuration's address is used.
    const char* format = debug->IsOfficialPayServerActive() ? debug->GetOfficialPayServerAddr()
                                                            : servers->GetPayServerAddr();
    if (!format || !*format) {
        return false;
    }
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return false;
    }
    const LoginState& state = LoginState::Get();
    // The format comes from a file: every value goes with its kind, and a conversion that does not
    // fit its value is copied as written.
    char url[kPayURLSize];
    // The order and kinds of these values must agree with the address text in the configuration,
    // so changing either means changing both. The account id is passed as 64 bits, the other cast
    // values as 32.
    ember::brightwork::BWFormat(url, sizeof(url), format, static_cast<uint32_t>(GetGameId()),
                                static_cast<uint32_t>(GetMainChannelId()), static_cast<uint32_t>(GetSubChannelId()),
                                static_cast<uint32_t>(state.GetSelectedServer().GetServerId()),
                                static_cast<uint64_t>(state.GetAccountId()), actor->GetCharacterId(),
                                state.GetDeviceType(), productId);
    out = url;
    return true;
}

namespace {

// A layer of the UI's size with the logo's texture centred on it; null without the texture.
ember::EMLayerColor* CreateLogoLayer(ember::EMLayerColor* layer, const char* logoFile)
{
    ember::EMTexture2D* texture = ember::EMResourceManager::sharedResourceManager()->getTexture(logoFile);
    ember::EMSprite* sprite = texture ? ember::EMSprite::createFromTexture(texture) : nullptr;
    if (!layer || !sprite) {
        return nullptr;
    }
    const ember::EMExtent ui = ember::brightwork::BWUISystem::GetInstance()->GetUISize();
    const ember::EMExtent image = texture->getContentSize();
    sprite->setAnchorPoint(ember::EMCoord(0, 0));
    // With the anchor at (0, 0) the position is the sprite's corner, so half of the leftover space
    // goes on each side. A 400 x 200 image in a 960 x 640 UI sits at (280, 220); an image larger
    // than the UI gets a negative offset and overhangs equally on both sides.
    sprite->setPosition(ember::EMCoord((ui.width - image.width) / 2, (ui.height - image.height) / 2));
    layer->setAnchorPoint(ember::EMCoord(0, 0));
    layer->setContentSize(ui);
    layer->setVisible(true);
    layer->addChild(sprite);
    return layer;
}

} // namespace

bool LumoChannel::ShowLogo(ember::EMNode* node, const char* logoFile)
{
    // Only a mask layer whose parent is a launch scene is accepted; a null node or one of another
    // type ends as a null scene and answers false.
    MaskLayer* mask = dynamic_cast<MaskLayer*>(node);
    LaunchScene* scene = mask ? dynamic_cast<LaunchScene*>(mask->getParent()) : nullptr;
    if (!scene || !logoFile || !scene->GetColorLayer()) {
        return false;
    }
    ember::EMLayerColor* color = scene->GetColorLayer();
    // The previous logo goes before the new one is chosen, so an unknown file name or a missing
    // texture leaves the colour layer empty.
    color->removeAllChildren();
    ember::EMLayerColor* layer = nullptr;
    if (!std::strcmp(logoFile, "logo_tamsel.png")) {
        // The publisher's logo: on opaque white.
        layer = CreateLogoLayer(ember::EMLayerColor::create(ember::emc4(255, 255, 255, 255)), logoFile);
    } else if (!std::strcmp(logoFile, "logo_lumo.png")) {
        // The channel's logo: on a flat light grey.
        layer = CreateLogoLayer(ember::EMLayerGradient::create(ember::emc4(245, 244, 245, 255),
                                                               ember::emc4(245, 244, 245, 255)),
                                logoFile);
    }
    if (!layer) {
        return false;
    }
    color->addChild(layer);
    return true;
}

void LumoChannel::CollectLogos()
{
    // These names must match the ones ShowLogo compares with, or it answers false for them. The
    // list is appended to, not cleared, so a second call on the same object would double it;
    // ChannelManager makes a new channel for each retry.
    m_logoList.push_back("logo_lumo.png");
    m_logoList.push_back("logo_tamsel.png");
}

void LumoChannel::InitSDK()
{
    Channel* managed = ChannelManager::GetInstance()->GetChannel();
    // The id compared is the one left after Initialize, so a debug override of the main channel id
    // also decides whether the SDK starts.
    if (!managed || managed->GetMainChannelId() != kLumoMainChannelId) {
        return;
    }
    LumoSDK* sdk = LumoSDK::instance();
    sdk->changeLogOption(1);
    sdk->setSdkdelegate(LumoSDKCallBackIOS::GetInstance());
    // Without its settings the SDK reaches none of its servers: its login view could show but never
    // log in, so it does not count as started and the entrance offers the game's own account screen.
    // Its answers still come back (a logout fails at once and restarts the game).
    if (!LumoSettings::current()) {
        BW_LOG_WARN("LumoChannel: the channel SDK has no settings and is not started");
        return;
    }
    // Set before the notification is posted, so an observer that asks IsSDKInited already gets
    // true.
    SetSDKInited(true);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_sdk_init_success");
}

void LumoChannel::ShowUserCenter()
{
    LumoSDK::instance()->showUserView();
}

void LumoChannel::Logout()
{
    if (Channel* managed = ChannelManager::GetInstance()->GetChannel()) {
        // Cleared before the SDK is told, so anything that runs during its logout already sees the
        // player as logged out, and SDKLogin refuses until the flag is set again.
        managed->SetLoggedIn(false);
    }
    LumoSDK::instance()->userLogOut();
}

void LumoChannel::ShowAccountSettings()
{
    LumoSDK::instance()->setUpUser();
}
