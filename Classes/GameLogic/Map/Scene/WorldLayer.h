// The world map drawn over the map scene while the world screen is open: a background fitted to
// the screen height, one picture and one name picture per region of world.xml and a bobbing marker
// over the region of the current map. Every picture loads in the background; the map is built and
// "on_world_texture_loaded" posted only once all have arrived. A tap on an opened region selects it
// and, when the player has reached its dungeon node and level, asks whether to travel there. Main
// thread only; the texture loader's answers reach it on the main thread.
#pragma once

#include <string>
#include <vector>

#include "EMLayer.h"
#include "GlobalAsyncCallback.h"

namespace ember {
class EMRenderTexture;
class EMSprite;
class EMTexture2D;
} // namespace ember

struct WorldRegion
{
    // Null when the element has no picture or it could not be had.
    ember::EMSprite* sprite = nullptr;
    // The picture's off-screen target for the hit test; null like the sprite.
    ember::EMRenderTexture* renderTexture = nullptr;
    uint32_t targetMapId = 0;
    uint32_t requiredNode = 0;
    uint32_t requiredLevel = 0;
    bool opened = false;
    std::string name;
};

class WorldLayer : public ember::EMLayer, public AsyncCallbackDelegate
{
public:
    static constexpr int kTouchPriority = -200;
    static constexpr int kMarkerZ = 300;
    // A region's pixel is hit above this alpha.
    static constexpr unsigned kHitAlpha = 50;
    // The first normal dungeon node: reached by every player.
    static constexpr uint32_t kFirstNormalNode = 10001;

    static WorldLayer* create();
    WorldLayer();
    ~WorldLayer() override;

    virtual void OnTextureLoaded(ember::EMTexture2D* texture, const char* name);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchEnded(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchesBegan(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesMoved(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesEnded(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesCancelled(ember::EMSet*, ember::EMEvent*) override {}

    // The async callback's answer.
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet) override;

    void LoadWorld();
    void UnloadWorld();
    void SetTouchEnabled(bool on);
    bool IsTouchOn() const { return m_touchOn != 0; }
    // The message box's answer: only button 0 with a bundle travels.
    void OnConfirmEnter(int boxType, int button, const char* typed, ember::EMObject* user);

    const std::vector<std::string>& GetRequested() const { return m_requested; }
    const std::vector<std::string>& GetArrived() const { return m_arrived; }
    const std::vector<WorldRegion>& GetRegions() const { return m_regions; }
    ember::EMSprite* GetMarker() const { return m_marker; }
    // Indices into the regions, -1 for none.
    int GetSelectedRegion() const { return m_selected; }
    int GetCurrentRegion() const { return m_current; }
    float GetMapScale() const { return m_mapScale; }
    bool IsBuilt() const { return m_built != 0; }
    // The region under the touch, -1 for none.
    int HitTestRegion(ember::EMTouch* touch);
    // Whether the player has reached the region's dungeon node and level.
    static bool Reached(const WorldRegion& region);
    // The mark a region the player has not reached carries over its picture.
    static constexpr const char* kLockFile = "wm_lock.png";

protected:
    void RequestTextures();
    void BuildMarker();
    void BuildBackground();
    void BuildRegions();
    void BuildRegionNames();
    void SelectRegion(int region);
    void PlaceMarker(const ember::EMCoord& point);

    std::vector<std::string> m_requested;
    std::vector<std::string> m_arrived;
    std::vector<ember::EMTexture2D*> m_keptTextures;
    std::vector<WorldRegion> m_regions;
    ember::EMSprite* m_marker = nullptr;
    int m_selected = -1;
    int m_pressed = -1;
    int m_current = -1;
    // On the heap and reference counted: the texture loader keeps it while a request is queued, so
    // the layer clears the delegate when it goes and late answers reach nobody.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    float m_mapScale = 1.0f;
    unsigned char m_built = 0;
    unsigned char m_touchOn = 0;
};
