// The character-creation layer under "CreateCharacterWnd": a background and three large figures,
// one per gender choice (1 male, 2 female, 3 the figure the create button refuses), turned like a
// carousel by swiping. Every change of the choice is posted as "on_character_gender_select_changed".
// Its seven pictures load asynchronously when it is made; the scene is built once all have arrived.
// Main thread only: the texture loader answers on the main thread.
#pragma once

#include <string>
#include <vector>

#include "EMLayerColor.h"
#include "GlobalAsyncCallback.h"

namespace ember {
class EMSprite;
class EMTexture2D;
}

class CreateCharacterLayer : public ember::EMLayerColor, public AsyncCallbackDelegate
{
public:
    static constexpr int kTouchPriority = 2;
    static constexpr float kPanelWidth = 736.0f;
    static constexpr float kPanelHeight = 342.0f;
    static constexpr float kTurnTime = 0.3f;
    static constexpr int kCentreZ = 100;
    static constexpr int kSideZ = 50;

    static CreateCharacterLayer* create();
    ~CreateCharacterLayer() override;

    bool init() override;
    void onExit() override;

    void LoadTextures();
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet) override;
    void BuildScene();
    void AddGender(int gender, const char* character, const char* icon, const ember::EMCoord& place, float scale);
    // Back to the starting carousel (1 in the centre), posting choice 1.
    void SelectGender();
    // On: a targeted delegate of priority 2 that swallows its touches; off: removed.
    void SetSwallowTouches(bool on);
    bool IsSwallowTouches() const { return m_touchRegistered; }

    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;

    void OnSwipe(const ember::EMCoord& end);
    void RotateLeft();
    void RotateRight();
    void OnMoveDone(ember::EMNode* node);

    bool IsTexturesLoaded() const { return m_texturesLoaded; }
    bool IsMoving() const;
    int GetSelectedGender() const { return m_selectedGender; }
    int GetSelectGenderCalls() const { return m_selectGenderCalls; }
    ember::EMLayerColor* GetPanel() const { return m_panel; }
    ember::EMSprite* GetBackground() const { return m_background; }
    // Null for a gender outside 1..3 or before the scene is built.
    ember::EMSprite* GetGenderSprite(int gender) const;
    const ember::EMCoord& GetLeftPlace() const { return m_leftPlace; }
    const ember::EMCoord& GetRightPlace() const { return m_rightPlace; }
    const ember::EMCoord& GetCentrePlace() const { return m_centrePlace; }
    const std::vector<std::string>& GetRequestedNames() const { return m_requestedNames; }
    const std::vector<std::string>& GetLoadedNames() const { return m_loadedNames; }

private:
    void Rotate(bool left);
    void PostChoice(int gender);

    std::vector<std::string> m_requestedNames;
    std::vector<std::string> m_loadedNames;
    std::vector<ember::EMTexture2D*> m_textures;
    // On the heap and counted: the loader keeps its target while a request waits, so a layer that
    // goes first clears the delegate and a late answer is dropped.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    ember::EMLayerColor* m_panel = nullptr;
    ember::EMSprite* m_background = nullptr;
    ember::EMSprite* m_genders[4] = { nullptr, nullptr, nullptr, nullptr };
    ember::EMCoord m_leftPlace;
    ember::EMCoord m_rightPlace;
    ember::EMCoord m_centrePlace;
    ember::EMCoord m_touchStart;
    float m_leftScale = 0.7f;
    float m_rightScale = 0.7f;
    float m_centreScale = 1.0f;
    bool m_moving[4] = { false, false, false, false };
    bool m_texturesLoaded = false;
    bool m_touchRegistered = false;
    int m_selectedGender = 1;
    int m_selectGenderCalls = 0;
};
