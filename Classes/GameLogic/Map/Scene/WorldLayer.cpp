/*
 * Builds the world map from pictures loaded in the background and lets the player pick a region to
 * travel to. LoadWorld lists the pictures and requests them; each answer is counted, and the last
 * one builds marker, background, regions and names, then posts "on_world_texture_loaded". A touch
 * is matched to a region by the opacity of its picture at that point. A reachable region leads to
 * a confirm box and then to a map request, one out of reach to a toast. Regions, selection and
 * marker are shared by all these steps and are reset by UnloadWorld, on a new load or on leaving
 * the scene.
 */
#include "WorldLayer.h"

#include <algorithm>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BWUISystem.h"
#include "CharacterManager.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "EMImage.h"
#include "EMMoveBy.h"
#include "EMRenderTexture.h"
#include "EMRepeat.h"
#include "EMResourceManager.h"
#include "EMSequence.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTintTo.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MapMessageProcesser.h"
#include "MapScene.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "WorldConfig.h"

using ember::EMCoord;
using ember::EMResourceManager;
using ember::EMSprite;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUISystem;

namespace {

const char* const kBackgroundFile = "wm_bkg.jpg";
const char* const kMarkerFile = "copy_fightLight.png";

WorldConfig* World()
{
    return GameConfig::GetInstance()->GetConfig<WorldConfig>();
}

} // namespace

WorldLayer* WorldLayer::create()
{
    WorldLayer* layer = new WorldLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

WorldLayer::WorldLayer() : m_asyncCallback(new GlobalAsyncCallback()) {}

WorldLayer::~WorldLayer()
{
    // The loader may still hold the callback for a queued picture: it is told nothing from now on.
    m_asyncCallback->SetDelegate(nullptr);
    m_asyncCallback->release();
    // Covers pictures that arrived after the last UnloadWorld; those released there are already
    // out of the list.
    for (ember::EMTexture2D* texture : m_keptTextures) {
        texture->release();
    }
}

bool WorldLayer::init()
{
    if (!ember::EMLayer::init()) {
        return false;
    }
    // Without the UI system the layer still counts as initialised, but it gets no placement and
    // does not become the callback's delegate.
    if (!BWUISystem::HasInstance()) {
        return true;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    setIgnoreAnchorPointForPosition(true);
    setContentSize(ui->GetUISize());
    setAnchorPoint(EMCoord(0, 0));
    setScale(ui->GetUIScale());
    setPosition(ui->GetUIOrigin());
    m_asyncCallback->SetDelegate(this);
    return true;
}

void WorldLayer::onEnter()
{
    ember::EMLayer::onEnter();
}

void WorldLayer::onExit()
{
    // With both lists emptied, a picture that arrives late makes one arrival against zero
    // requests, so it starts no build. Its texture is still kept, until the next unload or the
    // destructor.
    UnloadWorld();
    m_requested.clear();
    m_arrived.clear();
    ember::EMLayer::onExit();
}

void WorldLayer::SetTouchEnabled(bool on)
{
    // Keeps the dispatcher to one registration per layer, however often the same state is asked
    // for. The flag changes only after the dispatcher was reached, so a call that found none can
    // be repeated.
    if ((m_touchOn != 0) == on) {
        return;
    }
    ember::EMTouchDispatcher* dispatcher = ember::EMDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (on) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
    } else {
        dispatcher->removeDelegate(this);
    }
    m_touchOn = on ? 1 : 0;
}

void WorldLayer::LoadWorld()
{
    m_requested.clear();
    m_arrived.clear();
    UnloadWorld();
    // The list must be complete before the first request, because its length is what the arrivals
    // are counted against. Two worlds with both pictures set give 2 + 4 = 6 entries. A file named
    // by two rows is listed, requested and counted twice.
    m_requested.emplace_back(kBackgroundFile);
    m_requested.emplace_back(kMarkerFile);
    if (WorldConfig* world = World()) {
        for (const WorldRow& row : world->GetWorlds()) {
            if (!row.texture.empty()) {
                m_requested.push_back(row.texture);
            }
            if (!row.name_texture.empty()) {
                m_requested.push_back(row.name_texture);
            }
        }
    }
    RequestTextures();
}

void WorldLayer::RequestTextures()
{
    m_arrived.clear();
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    // A copy: a cached or unknown picture answers inside the request itself.
    const std::vector<std::string> names = m_requested;
    for (const std::string& name : names) {
        resources->addTextureAsync(name.c_str(), m_asyncCallback,
                                   textureloaded_selector(GlobalAsyncCallback::OnTextureLoaded));
    }
}

void WorldLayer::OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char*, const char*, bool)
{
    OnTextureLoaded(texture, fileName);
}

void WorldLayer::OnTextureLoaded(ember::EMTexture2D* texture, const char* name)
{
    // Failures are counted too, otherwise one missing picture would keep the whole map from being
    // built. The builders cope with a missing picture one by one.
    m_arrived.emplace_back(name ? name : "");
    if (texture) {
        // The reference holds the texture until UnloadWorld or the destructor, so that the
        // builders still find it when the last picture has arrived.
        texture->retain();
        m_keptTextures.push_back(texture);
    } else {
        BW_LOG_ERROR("World Map Texture %s Load Failure!", name ? name : "");
    }
    if (m_arrived.size() != m_requested.size()) {
        return;
    }
    m_built = 1;
    // The order matters: BuildRegions places the marker, so it has to exist by then. Background,
    // regions and names are added without a z order of their own, so later ones draw over earlier
    // ones.
    BuildMarker();
    BuildBackground();
    BuildRegions();
    BuildRegionNames();
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_world_texture_loaded", nullptr);
}

void WorldLayer::BuildMarker()
{
    if (!m_built) {
        return;
    }
    EMSprite* marker = EMSprite::createFromFile(kMarkerFile);
    if (!marker) {
        return;
    }
    // Anchored at the middle of its foot, so it stands on the point it is given. It stays hidden
    // until PlaceMarker gives it one.
    marker->setAnchorPoint(EMCoord(0.5f, 0));
    marker->setPosition(EMCoord(0, 0));
    marker->setVisible(false);
    addChild(marker, kMarkerZ);
    m_marker = marker;
}

void WorldLayer::BuildBackground()
{
    if (!m_built) {
        return;
    }
    EMSprite* background = EMSprite::createFromFile(kBackgroundFile);
    if (!background) {
        return;
    }
    background->setAnchorPoint(EMCoord(0, 0));
    background->setPosition(EMCoord(0, 0));
    addChild(background);
    const ember::EMExtent size = background->getContentSize();
    setContentSize(size);
    // A height of zero would divide by zero below.
    if (!BWUISystem::HasInstance() || size.height <= 0) {
        return;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    // Fits the picture to the screen's height and centres it sideways, replacing the scale and x
    // position set in init. With a UI of 960 x 640 at scale 1 and a picture of 2000 x 1000, the
    // scale is 0.64 and x is 480 - 640 = -160, so 160 units hang over on each side.
    m_mapScale = ui->GetUISize().height * ui->GetUIScale() / size.height;
    setScale(m_mapScale);
    setPositionX(ui->GetUISize().width * ui->GetUIScale() * 0.5f - size.width * 0.5f * m_mapScale);
}

void WorldLayer::BuildRegions()
{
    WorldConfig* world = World();
    if (!m_built || !world || world->GetWorlds().empty()) {
        return;
    }
    GameMapManager* maps = GameMapManager::GetInstance();
    const uint32_t currentMap =
        maps->HasMapScene() && maps->GetMapScene() ? static_cast<uint32_t>(maps->GetMapScene()->GetMapId()) : 0;
    // The first region stands in as the current one when no row leads to the map the player is on.
    int current = 0;
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (const WorldRow& row : world->GetWorlds()) {
        WorldRegion region;
        region.targetMapId = row.target_map_id;
        region.requiredNode = row.req_copy_id;
        region.requiredLevel = row.req_level;
        region.opened = row.opened;
        region.name = row.name;
        if (row.target_map_id == currentMap) {
            // The region is not pushed yet, so the size is the index it will get. Should several
            // rows share the map, the last one wins.
            current = static_cast<int>(m_regions.size());
        }
        ember::EMTexture2D* picture = row.texture.empty() ? nullptr : resources->getTexture(row.texture.c_str());
        EMSprite* sprite = picture ? EMSprite::createFromTexture(picture) : nullptr;
        if (sprite) {
            sprite->setAnchorPoint(EMCoord(0, 0));
            sprite->setPosition(row.pos);
            // A closed region keeps its sprite but hides it, and HitTestRegion skips it.
            sprite->setVisible(row.opened);
            addChild(sprite);
            const ember::EMExtent& size = sprite->getContentSize();
            // An off-screen target of the picture's unscaled size, one per region, into which the
            // hit test draws the picture to read its opacity.
            ember::EMRenderTexture* target = ember::EMRenderTexture::create(
                static_cast<int>(size.width), static_cast<int>(size.height), ember::kEMPixelFormat_RGBA8888);
            if (target) {
                target->setIgnoreAnchorPointForPosition(true);
                target->setAnchorPoint(EMCoord(0, 0));
                target->setPosition(row.pos);
                addChild(target);
                region.sprite = sprite;
                region.renderTexture = target;
                // A region out of reach says so on its picture: a lock in its middle. The hit test
                // draws the picture's frame alone, so the lock takes no touch of its own.
                if (!Reached(region) && resources->findResource(kLockFile)) {
                    if (EMSprite* lock = EMSprite::createFromFile(kLockFile)) {
                        lock->setPosition(EMCoord(size.width / 2, size.height / 2));
                        sprite->addChild(lock);
                    }
                }
            } else {
                // Without its hit target the region cannot be touched: it is left pictureless.
                removeChild(sprite, true);
            }
        }
        // Pushed even without a picture, so that region indexes stay equal to row indexes.
        m_regions.push_back(region);
    }
    if (current >= 0 && current < static_cast<int>(m_regions.size())) {
        m_current = current;
        SelectRegion(current);
        if (EMSprite* sprite = m_regions[current].sprite) {
            const ember::EMExtent& size = sprite->getContentSize();
            // The sprite is anchored at its lower left corner, so half its size is added to reach
            // the middle: a 120 x 80 picture at (300, 200) puts the marker at (360, 240).
            PlaceMarker(EMCoord(sprite->getPosition().x + size.width / 2, sprite->getPosition().y + size.height / 2));
        }
    }
}

// Decides both the lock on the picture and the answer to a touch. Story progress and level must
// both suffice, and without a leading actor no region is in reach.
bool WorldLayer::Reached(const WorldRegion& region)
{
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    if (!actor) {
        return false;
    }
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    uint32_t reached = progress ? progress->GetLatestNodeProgress().nodeId : 0;
    if (reached == 0) {
        // A player with no recorded progress is treated as standing at the first normal node, so
        // regions that require no more than that are open to them by progress.
        reached = kFirstNormalNode;
    }
    return reached >= region.requiredNode && actor->GetLevel() >= region.requiredLevel;
}

void WorldLayer::BuildRegionNames()
{
    WorldConfig* world = World();
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    if (!world || !resources) {
        return;
    }
    for (const WorldRow& row : world->GetWorlds()) {
        // The resource is looked up first, so a name picture that does not exist is skipped
        // without a load attempt. Names do not depend on the region being opened.
        if (row.name_texture.empty() || !resources->findResource(row.name_texture.c_str())) {
            continue;
        }
        if (EMSprite* name = EMSprite::createFromFile(row.name_texture.c_str())) {
            name->setAnchorPoint(EMCoord(0, 0));
            name->setPosition(row.name_pos);
            addChild(name);
        }
    }
}

void WorldLayer::SelectRegion(int region)
{
    // Selecting the same region again leaves its pulse running instead of restarting it. After a
    // rebuild this does not get in the way, since UnloadWorld sets m_selected to -1.
    if (region < 0 || region >= static_cast<int>(m_regions.size()) || region == m_selected) {
        return;
    }
    if (m_selected >= 0 && m_selected < static_cast<int>(m_regions.size())) {
        if (EMSprite* old = m_regions[m_selected].sprite) {
            // Stopping the pulse midway would leave the picture partly darkened, so its full
            // colour is put back.
            old->stopAllActions();
            old->setColor(ember::emRgb8{ 255, 255, 255 });
        }
    }
    m_selected = region;
    if (EMSprite* sprite = m_regions[region].sprite) {
        sprite->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(
            ember::EMTintTo::create(0.7f, 128, 128, 128), ember::EMTintTo::create(0.7f, 255, 255, 255))));
    }
}

void WorldLayer::PlaceMarker(const EMCoord& point)
{
    if (!m_marker) {
        return;
    }
    // The bobbing starts from the new point: the old actions are stopped before the new pair runs,
    // or they would pull the marker back to its former place. The pair lifts it by 20 units and
    // lowers it again, one second per round.
    m_marker->setPosition(point);
    m_marker->setVisible(true);
    m_marker->stopAllActions();
    m_marker->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(
        ember::EMMoveTo::create(0.5f, EMCoord(point.x, point.y + 20)), ember::EMMoveTo::create(0.5f, point))));
}

// Returns the index of the topmost opened region whose picture is opaque enough under the touch,
// or -1. A cheap rectangle test comes first; only regions that pass it are drawn and read back.
int WorldLayer::HitTestRegion(ember::EMTouch* touch)
{
    if (!touch || m_regions.empty()) {
        return -1;
    }
    const EMCoord p = convertToNodeSpace(touch->getLocation());
    // Later regions draw over earlier ones, so the search runs backwards to meet the uppermost
    // first.
    for (int i = static_cast<int>(m_regions.size()) - 1; i >= 0; --i) {
        const WorldRegion& region = m_regions[i];
        if (!region.opened || !region.sprite || !region.renderTexture) {
            continue;
        }
        const EMCoord& at = region.sprite->getPosition();
        const ember::EMExtent& size = region.sprite->getContentSize();
        if (p.x < at.x || p.y < at.y || p.x > at.x + size.width || p.y > at.y + size.height) {
            continue;
        }
        const EMCoord q = region.sprite->convertToNodeSpace(touch->getLocation());
        // A fresh sprite of the same frame carries neither the selection's tint nor the region's
        // position on the map.
        EMSprite* probe = EMSprite::createFromFrame(region.sprite->getDisplayFrame());
        if (!probe) {
            continue;
        }
        // Drawn at scale 1: the render texture has the picture's own size, whatever the map scale.
        probe->setScale(1.0f);
        // The probe is anchored at its centre, so half the size makes it fill the target exactly.
        probe->setPosition(EMCoord(size.width * 0.5f, size.height * 0.5f));
        region.renderTexture->begin();
        probe->visit();
        region.renderTexture->end();
        ember::EMImage* image = region.renderTexture->newImage(true);
        // Stays 0 when no image could be read, which counts as a miss.
        unsigned alpha = 0;
        if (image && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) {
            // Rows run top first; an edge touch (q.y = 0 or q.x = width) reads the last row or column.
            const int w = image->getWidth();
            const int h = image->getHeight();
            const int row = std::clamp(static_cast<int>(static_cast<float>(h) - q.y), 0, h - 1);
            const int column = std::clamp(static_cast<int>(q.x), 0, w - 1);
            // Four bytes per pixel with alpha last. For a 120 x 80 image and q = (30, 20.5), the
            // row is 59 and the column 30, so the byte read is (59 * 120 + 30) * 4 + 3 = 28443.
            alpha = image->getData()[(static_cast<size_t>(row) * w + column) * 4 + 3];
        }
        // The target is a child of the layer, so the probe would stay visible on the map if it
        // were not wiped. The next test also needs an empty target.
        region.renderTexture->clear(0, 0, 0, 0);
        if (image) {
            image->release();
        }
        // A touch on a transparent part falls through to the regions beneath, so overlapping
        // rectangles do not block each other.
        if (alpha > kHitAlpha) {
            return i;
        }
    }
    return -1;
}

bool WorldLayer::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    // Every touch is claimed while the layer is registered: nothing reaches the map below.
    m_pressed = HitTestRegion(touch);
    if (m_pressed < 0) {
        return true;
    }
    if (BWUISystem::HasInstance()) {
        BWUISystem::GetInstance()->PlayClickSound();
    }
    // The region is highlighted before it is known whether it can be entered. From here on
    // m_selected holds the touched index, which is why m_pressed can be reset at once.
    SelectRegion(m_pressed);
    m_pressed = -1;
    // Touching the region taken as current only shows a toast; no travel is offered.
    if (m_selected == m_current) {
        ShowToastById(20000020);
        return true;
    }
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return true;
    }
    const WorldRegion& region = m_regions[m_selected];
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (Reached(region)) {
        // The target map id travels with the confirm box and comes back to OnConfirmEnter as its
        // user object, so the answer does not depend on what is selected by then.
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("target_map_id", region.targetMapId);
        const std::string text = language ? language->GetFormatString(20000131, region.name.c_str()) : std::string();
        ShowConfirmBox(text.c_str(), this, messagebox_selector(WorldLayer::OnConfirmEnter), nullptr, nullptr, bundle);
        return true;
    }
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = copies ? copies->GetCopyNode(region.requiredNode) : nullptr;
    // The toast names the required level and node together, whichever of the two is lacking. A
    // node id without a row gives no message.
    if (node) {
        const std::string text =
            language ? language->GetFormatString(20000140, region.requiredLevel, node->name.c_str()) : std::string();
        ShowToast(text.c_str());
    }
    return true;
}

void WorldLayer::emTouchCancelled(ember::EMTouch*, ember::EMEvent*)
{
    m_pressed = -1;
}

void WorldLayer::OnConfirmEnter(int, int button, const char*, ember::EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    // Only button 0 goes on; another button or a missing bundle ends the matter here.
    if (button != 0 || !bundle) {
        return;
    }
    const uint32_t mapId = bundle->GetUInt32("target_map_id");
    if (mapId == 0) {
        return;
    }
    if (MapMessageProcesser* maps = MessageProcesserManager::GetInstance()->GetProcesser<MapMessageProcesser>()) {
        // This only sends the request; the layer itself is left as it is.
        maps->RequestEnterMap(mapId);
    }
}

// Can be called with nothing built, as LoadWorld does the first time. It leaves the request lists
// alone; the callers clear those.
void WorldLayer::UnloadWorld()
{
    if (m_marker) {
        m_marker->removeAllChildrenWithCleanup(true);
        // Only the pointer is dropped here; the marker leaves the layer with the final removal of
        // all children, as do the background and the names.
        m_marker = nullptr;
    }
    for (WorldRegion& region : m_regions) {
        if (region.renderTexture) {
            removeChild(region.renderTexture, true);
        }
        if (region.sprite) {
            removeChild(region.sprite, true);
        }
    }
    m_regions.clear();
    // These are indexes into the list just emptied, so they must not outlive it.
    m_selected = m_pressed = m_current = -1;
    for (ember::EMTexture2D* texture : m_keptTextures) {
        texture->release();
    }
    // Emptied so that neither the next unload nor the destructor releases the same textures again.
    m_keptTextures.clear();
    removeAllChildrenWithCleanup(true);
}
