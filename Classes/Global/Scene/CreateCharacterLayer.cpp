/*
 * Loads seven pictures asynchronously and, once the last has arrived, builds a background, an
 * invisible panel and three figures that swipes turn like a carousel. Loading starts in init, and
 * the count of answers in OnTextureLoaded decides when BuildScene and then AddGender run. A touch
 * stores its start, its end goes to OnSwipe, and Rotate moves the figures between three fixed
 * places. Where a figure stands is the only record of the carousel's state, so figures must rest
 * exactly on a place between turns. Each choice, by reset or by turn, leaves through PostChoice.
 */
#include "CreateCharacterLayer.h"

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BWUISystem.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMMoveBy.h"
#include "EMResourceManager.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTintTo.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

using ember::EMCoord;
using ember::EMSprite;
using ember::EMTexture2D;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUISystem;

namespace {

// The length of this list is also the number of answers OnTextureLoaded waits for, so a name added
// here delays the scene until that picture has loaded too.
const char* const kPictures[] = {
    "cc_bkg.jpg", "cc_ico_f.png", "cc_ico_m.png", "cc_ico_u.png", "cc_char_f.png", "cc_char_m.png", "cc_char_u.png",
};
const char* const kBackground = "cc_bkg.jpg";
// The panel's right edge stands 168 points inside the background's.
constexpr float kPanelRightInset = 168.0f;
constexpr float kPanelBottom = 18.0f;
// The side places lie this far in from the panel's edges: with a panel 736 wide they are at x 120
// and x 616, and the centre is at 368.
constexpr float kSideInset = 120.0f;
constexpr float kSideY = 220.0f;
constexpr float kCentreY = 110.0f;
constexpr float kIconGap = 10.0f;
const ember::emRgb8 kBright{ 255, 255, 255 };
const ember::emRgb8 kDimmed{ 100, 100, 100 };
constexpr unsigned char kTurnDim = 128;

// Exact comparison of floats, with no tolerance. It holds because positions are set from the
// stored places themselves; a place recomputed by another formula could miss by a rounding error
// and the figure would no longer be found.
bool Same(const EMCoord& a, const EMCoord& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

CreateCharacterLayer* CreateCharacterLayer::create()
{
    CreateCharacterLayer* layer = new CreateCharacterLayer();
    if (!layer->init()) {
        // The failed layer still holds the reference from new, so releasing it here destroys it
        // before anything else has seen it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CreateCharacterLayer::~CreateCharacterLayer()
{
    // The loader may still hold the callback for waiting requests, so it is detached from this
    // layer before the layer's own reference goes. It is null when init failed early.
    if (m_asyncCallback) {
        m_asyncCallback->SetDelegate(nullptr);
        m_asyncCallback->release();
        m_asyncCallback = nullptr;
    }
    for (EMTexture2D* texture : m_textures) {
        texture->release();
    }
    m_textures.clear();
}

bool CreateCharacterLayer::init()
{
    if (!ember::EMLayerColor::init()) {
        return false;
    }
    // The layer is placed by its lower left corner, so that the position and scale taken from the
    // UI system line up with the UI's own origin.
    setIgnoreAnchorPointForPosition(true);
    if (BWUISystem::HasInstance()) {
        BWUISystem* ui = BWUISystem::GetInstance();
        setContentSize(ui->GetUISize());
        setScale(ui->GetUIScale());
        setPosition(ui->GetUIOrigin());
    }
    setAnchorPoint(EMCoord(0, 0));
    m_asyncCallback = new GlobalAsyncCallback();
    m_asyncCallback->SetDelegate(this);
    // Loading comes last because cached pictures may answer at once and build the scene inside
    // this call, and BuildScene needs the content size set above.
    LoadTextures();
    return true;
}

void CreateCharacterLayer::onExit()
{
    // The dispatcher holds its delegates: registered, the layer would outlive its scene.
    SetSwallowTouches(false);
    for (EMTexture2D* texture : m_textures) {
        texture->release();
    }
    // Emptying the list keeps the destructor from releasing the same textures a second time.
    m_textures.clear();
    ember::EMLayerColor::onExit();
}

void CreateCharacterLayer::LoadTextures()
{
    m_requestedNames.assign(std::begin(kPictures), std::end(kPictures));
    m_loadedNames.clear();
    ember::EMResourceManager* manager = ember::EMResourceManager::sharedResourceManager();
    if (!manager) {
        return;
    }
    // The names stand before the first request: a cached picture answers inside the request itself.
    const std::vector<std::string> names = m_requestedNames;
    for (const std::string& name : names) {
        manager->addTextureAsync(name.c_str(), m_asyncCallback,
                                 textureloaded_selector(GlobalAsyncCallback::OnTextureLoaded));
    }
}

// Counts one arrived picture and keeps it alive, so that BuildScene and AddGender can fetch it
// from the resource manager by name. With seven requests, the sixth success only adds to the list
// and the seventh builds the scene.
void CreateCharacterLayer::OnTextureLoaded(EMTexture2D* texture, const char* fileName, const char*, const char*, bool)
{
    if (!texture) {
        // Not counted: the scene waits for every picture.
        BW_LOG_ERROR("Create Character Texture %s Load Failure!", fileName ? fileName : "");
        return;
    }
    m_loadedNames.emplace_back(fileName ? fileName : "");
    texture->retain();
    m_textures.push_back(texture);
    if (!m_texturesLoaded && m_loadedNames.size() == m_requestedNames.size()) {
        // The flag is set before BuildScene, which returns at once without it. BuildScene must in
        // turn precede AddGender, because it makes the panel and fills the places that are passed
        // by reference.
        m_texturesLoaded = true;
        BuildScene();
        AddGender(1, "cc_char_m.png", "cc_ico_m.png", m_centrePlace, m_centreScale);
        AddGender(2, "cc_char_f.png", "cc_ico_f.png", m_leftPlace, m_leftScale);
        AddGender(3, "cc_char_u.png", "cc_ico_u.png", m_rightPlace, m_rightScale);
    }
}

// Builds the background and panel once; an existing background ends the call. If the background
// can't be made there is no panel either, and the AddGender calls that follow add nothing.
void CreateCharacterLayer::BuildScene()
{
    if (!m_texturesLoaded || m_background) {
        return;
    }
    ember::EMResourceManager* manager = ember::EMResourceManager::sharedResourceManager();
    EMTexture2D* texture = manager ? manager->getTexture(kBackground) : nullptr;
    EMSprite* background = texture ? EMSprite::createFromTexture(texture) : nullptr;
    if (!background) {
        return;
    }
    const float width = background->getContentSize().width;
    background->setAnchorPoint(EMCoord(0, 0));
    // Aligned to the layer's right edge. In a layer 960 wide, a background 1136 wide starts at x
    // -176, so the surplus hangs over on the left.
    background->setPosition(EMCoord(getContentSize().width - width, 0));
    addChild(background);
    m_background = background;

    ember::EMLayerColor* panel = ember::EMLayerColor::create(ember::emRgba8{ 0, 0, 0, 0 });
    if (panel) {
        panel->setIgnoreAnchorPointForPosition(true);
        panel->setAnchorPoint(EMCoord(0, 0));
        panel->setContentSize(ember::EMExtent(kPanelWidth, kPanelHeight));
        // The panel is a child of the background, so this is in background coordinates: with a
        // background 1136 wide, x is 1136 - 736 - 168 = 232.
        panel->setPosition(EMCoord(width - kPanelWidth - kPanelRightInset, kPanelBottom));
        background->addChild(panel);
        m_panel = panel;
    }
    // The three places are in panel coordinates, like the figures that are added to the panel.
    m_leftPlace = EMCoord(kSideInset, kSideY);
    m_rightPlace = EMCoord(kPanelWidth - kSideInset, kSideY);
    m_centrePlace = EMCoord(kPanelWidth / 2, kCentreY);
}

void CreateCharacterLayer::AddGender(int gender, const char* character, const char* icon, const EMCoord& place,
                                     float scale)
{
    // The gender is used directly as an index, so slot 0 of the four stays empty. A slot that is
    // already filled is left alone, which prevents a second figure for the same gender.
    if (gender < 1 || gender > 3 || !character || !*character || !icon || !*icon || m_genders[gender]) {
        return;
    }
    ember::EMResourceManager* manager = ember::EMResourceManager::sharedResourceManager();
    EMTexture2D* characterTexture = manager ? manager->getTexture(character) : nullptr;
    EMSprite* sprite = characterTexture ? EMSprite::createFromTexture(characterTexture) : nullptr;
    if (!sprite || !m_panel) {
        return;
    }
    // Anchored at the middle of the feet, so a figure scaled to 0.7 or 1 stays standing on its
    // place.
    sprite->setAnchorPoint(EMCoord(0.5f, 0));
    sprite->setPosition(place);
    sprite->setScale(scale);
    m_panel->addChild(sprite, Same(place, m_centrePlace) ? kCentreZ : kSideZ);
    m_genders[gender] = sprite;
    EMTexture2D* iconTexture = manager->getTexture(icon);
    if (EMSprite* badge = iconTexture ? EMSprite::createFromTexture(iconTexture) : nullptr) {
        const ember::EMExtent& size = sprite->getContentSize();
        badge->setAnchorPoint(EMCoord(0.5f, 0));
        // As a child of the figure the badge moves and scales with it, so it is placed by the
        // unscaled size: for a figure 200 by 300 it stands at 100, 310.
        badge->setPosition(EMCoord(size.width * 0.5f, size.height + kIconGap));
        sprite->addChild(badge);
    }
}

EMSprite* CreateCharacterLayer::GetGenderSprite(int gender) const
{
    return gender >= 1 && gender <= 3 ? m_genders[gender] : nullptr;
}

bool CreateCharacterLayer::IsMoving() const
{
    return m_moving[1] || m_moving[2] || m_moving[3];
}

// Puts 1 in the centre, 2 on the left and 3 on the right whatever turn is under way. Choice 1 is
// posted even when no figure exists yet.
void CreateCharacterLayer::SelectGender()
{
    ++m_selectGenderCalls;
    struct Reset
    {
        int gender;
        const EMCoord* place;
        float scale;
        ember::emRgb8 color;
    };
    const Reset resets[] = {
        { 1, &m_centrePlace, m_centreScale, kBright },
        { 2, &m_leftPlace, m_leftScale, kDimmed },
        { 3, &m_rightPlace, m_rightScale, kDimmed },
    };
    for (const Reset& r : resets) {
        EMSprite* sprite = m_genders[r.gender];
        if (!sprite) {
            continue;
        }
        sprite->stopAllActions();
        // Stopping the actions also drops the pending OnMoveDone, so the flag must be cleared here
        // or later swipes would be ignored.
        m_moving[r.gender] = false;
        sprite->setPosition(*r.place);
        sprite->setScale(r.scale);
        sprite->setColor(r.color);
        sprite->setZOrder(r.gender == 1 ? kCentreZ : kSideZ);
    }
    PostChoice(1);
}

void CreateCharacterLayer::PostChoice(int gender)
{
    // Stored before posting, so an observer that asks the layer during the notification reads the
    // new choice.
    m_selectedGender = gender;
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("character_selected_gender", gender);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_character_gender_select_changed",
                                                                            bundle);
}

void CreateCharacterLayer::SetSwallowTouches(bool on)
{
    // Repeated calls with the same value do nothing, which keeps at most one registration. Without
    // a dispatcher the flag stays unchanged, so a later call can try again.
    if (on == m_touchRegistered) {
        return;
    }
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    ember::EMTouchDispatcher* dispatcher = director ? director->getTouchDispatcher() : nullptr;
    if (!dispatcher) {
        return;
    }
    if (on) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
    } else {
        dispatcher->removeDelegate(this);
    }
    m_touchRegistered = on;
}

bool CreateCharacterLayer::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    if (!touch) {
        return false;
    }
    m_touchStart = touch->getLocation();
    // Returning true claims the touch; otherwise its end would not be delivered here and no swipe
    // could be measured.
    return true;
}

void CreateCharacterLayer::emTouchEnded(ember::EMTouch* touch, ember::EMEvent*)
{
    if (touch) {
        OnSwipe(touch->getLocation());
    }
}

// A cancelled touch turns the carousel just as a finished one does.
void CreateCharacterLayer::emTouchCancelled(ember::EMTouch* touch, ember::EMEvent*)
{
    if (touch) {
        OnSwipe(touch->getLocation());
    }
}

// Compares the end with the start kept by emTouchBegan: from x 300 to 250 turns left, from 250 to
// 300 turns right, and equal x does nothing. Swipes during a turn are dropped, because Rotate
// needs the figures at rest.
void CreateCharacterLayer::OnSwipe(const EMCoord& end)
{
    if (IsMoving()) {
        return;
    }
    // No minimum distance: any difference in x turns the carousel.
    if (end.x < m_touchStart.x) {
        RotateLeft();
    } else if (end.x > m_touchStart.x) {
        RotateRight();
    }
}

void CreateCharacterLayer::RotateLeft()
{
    Rotate(true);
}

void CreateCharacterLayer::RotateRight()
{
    Rotate(false);
}

// Finds each figure's step by its present position and starts its move. From the starting order a
// left turn sends 2 to the right, 1 to the left and 3 to the centre, so 3 is posted; a right turn
// would bring 2 to the centre. It expects resting figures, since one caught between places matches
// no step.
void CreateCharacterLayer::Rotate(bool left)
{
    struct Step
    {
        const EMCoord* from;
        const EMCoord* to;
        unsigned char tint;
        float scale;
    };
    const Step leftSteps[] = {
        { &m_leftPlace, &m_rightPlace, kTurnDim, m_rightScale },
        { &m_centrePlace, &m_leftPlace, kTurnDim, m_leftScale },
        { &m_rightPlace, &m_centrePlace, 255, m_centreScale },
    };
    const Step rightSteps[] = {
        { &m_leftPlace, &m_centrePlace, 255, m_centreScale },
        { &m_centrePlace, &m_rightPlace, kTurnDim, m_rightScale },
        { &m_rightPlace, &m_leftPlace, kTurnDim, m_leftScale },
    };
    const Step* steps = left ? leftSteps : rightSteps;
    int chosen = 0;
    for (int gender = 1; gender <= 3; ++gender) {
        EMSprite* sprite = m_genders[gender];
        if (!sprite) {
            continue;
        }
        sprite->stopAllActions();
        const EMCoord at = sprite->getPosition();
        for (int i = 0; i < 3; ++i) {
            const Step& s = steps[i];
            if (!Same(at, *s.from)) {
                continue;
            }
            // Tint, scale and move run together for 0.3 seconds, and only then does the sequence
            // call OnMoveDone.
            ember::EMFiniteTimeAction* turn = ember::EMSpawn::create(
                ember::EMTintTo::create(kTurnTime, s.tint, s.tint, s.tint), ember::EMScaleTo::create(kTurnTime, s.scale),
                ember::EMMoveTo::create(kTurnTime, *s.to), nullptr);
            ember::EMFiniteTimeAction* done = ember::EMCallFuncN::create(
                this, static_cast<ember::CallFuncSelectorN>(&CreateCharacterLayer::OnMoveDone));
            sprite->runAction(ember::EMSequence::create(turn, done, nullptr));
            m_moving[gender] = true;
            // The addresses are compared, not the coordinates: the step whose target is the centre
            // names the new choice.
            if (s.to == &m_centrePlace) {
                chosen = gender;
            }
            break;
        }
    }
    if (chosen) {
        // The choice is posted as the turn starts, not when the figures arrive. With no figure
        // heading for the centre nothing is posted.
        PostChoice(chosen);
    }
}

// Runs once for each figure at the end of its turn. The drawing order changes only now, so during
// the turn the figure leaving the centre still lies above the others. IsMoving turns false after
// the last figure has reported.
void CreateCharacterLayer::OnMoveDone(ember::EMNode* node)
{
    if (!node) {
        return;
    }
    node->setZOrder(Same(node->getPosition(), m_centrePlace) ? kCentreZ : kSideZ);
    for (int gender = 1; gender <= 3; ++gender) {
        if (m_genders[gender] == node) {
            m_moving[gender] = false;
        }
    }
}
