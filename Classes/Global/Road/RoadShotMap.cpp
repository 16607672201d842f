// The map part of a road shot: the shown map's id, the characters standing on it (the leading actor,
// the other players, the NPCs) with the look their view shows and the label over it, and the
// portals with the box a touch hits, and during a fight its fighters of both camps with their life,
// mana, state, the box their figure covers and their shown life bar, and the texts floating over
// them, all in design points from the bottom left. Read from the character manager and the map
// manager the game runs on, so a road checks what a player sees.
#include "RoadShot.h"

#include <cmath>

#include "BWRichLabel.h"
#include "BWUISystem.h"
#include "BattleHero.h"
#include "BattleLayer.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMDirector.h"
#include "EMLabelAtlas.h"
#include "EMRGBAProtocol.h"
#include "GameMapManager.h"
#include "PortalEffect.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

std::string ScreenBox(EMNode* node, const EMBounds& r)
{
    return RoadShot::BoxText(RoadShot::DesignBox(node, r));
}

// The hit rectangle of a touch armature without a touch rectangle: the named bone's picture,
// standing on the parent's anchor (the touch test's own rule).
EMBounds HitRect(const EMExtent& size, EMNode* parent)
{
    const EMCoord anchor = parent ? parent->getAnchorPoint() : EMCoord(0, 0);
    return EMBounds(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

const char* KindName(int kind)
{
    switch (kind) {
    case CharacterKindLeadingActor: return "leading";
    case CharacterKindPlayer: return "player";
    case CharacterKindNpc: return "npc";
    default: return "other";
    }
}

void DescribeCharacter(int kind, Character* c, std::string& out)
{
    CharacterView* view = c->GetView();
    out += "  {\"kind\": \"" + std::string(KindName(kind)) + "\", \"id\": " + std::to_string(c->GetDbId()) +
           ", \"name\": ";
    RoadShot::AppendJsonText(out, c->GetName() ? c->GetName() : "");
    out += ", \"view_id\": " + std::to_string(view ? view->GetViewId() : 0);
    TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr;
    out += ", \"armature\": ";
    RoadShot::AppendJsonText(out, armature ? armature->getName() : std::string());
    if (view) {
        out += std::string(", \"visible\": ") + (view->isVisible() ? "true" : "false");
        out += ", \"rect\": " + ScreenBox(view, HitRect(view->GetArmatureBox().size, view));
    }
    if (BWRichLabel* label = view ? view->GetNameLabel() : nullptr) {
        out += ", \"label\": ";
        RoadShot::AppendJsonText(out, label->GetText());
        const EMExtent& size = label->getContentSize();
        out += ", \"label_rect\": " + ScreenBox(label, EMBounds(0, 0, size.width, size.height));
    }
    out += "}";
}

// A fighter with its feet ("at", the view's position) and the box its figure covers on the screen.
void DescribeFighter(BattleHero* hero, std::string& out)
{
    out += "  {\"id\": " + std::to_string(hero->GetDbId()) + ", \"cfg_id\": " + std::to_string(hero->GetCfgId()) +
           ", \"camp\": " + std::to_string(hero->GetCamp()) + ", \"life\": " + std::to_string(hero->GetLife()) +
           ", \"max_life\": " + std::to_string(hero->GetMaxLife()) + ", \"mana\": " + std::to_string(hero->GetMana()) +
           ", \"max_mana\": " + std::to_string(hero->GetMaxMana()) + ", \"state\": " + std::to_string(hero->GetState());
    if (CharacterView* view = hero->GetView()) {
        const RoadBox feet = RoadShot::DesignBox(view, EMBounds(0, 0, 0, 0));
        out += ", \"at\": [" + std::to_string(std::lround(feet.left)) + ", " + std::to_string(std::lround(feet.bottom)) +
               "]";
        out += std::string(", \"visible\": ") + (view->isVisible() ? "true" : "false");
        out += ", \"rect\": " + ScreenBox(view, HitRect(view->GetArmatureBox().size, view));
        // The life box over the figure, where it shows: floating texts must keep off the others'.
        EMNode* box = view->getChildByTag(0);
        if (box && view->isVisible() && box->isVisible()) {
            const EMExtent& size = box->getContentSize();
            out += ", \"lifebar\": " + ScreenBox(box, EMBounds(0, 0, size.width, size.height));
        }
    }
    out += "}";
}

// A text floating over a fighter (a number or a skill name): whose it is, what it says, the box
// its characters cover and the opacity its fade has reached.
void DescribeFloatingText(const FloatingTexts::Entry& entry, std::string& out)
{
    EMNode* node = entry.text;
    auto* label = dynamic_cast<EMLabelProtocol*>(node);
    auto* rgba = dynamic_cast<EMRGBAProtocol*>(node);
    out += "  {\"fighter\": " + std::to_string(entry.fighterId) + ", \"kind\": \"" +
           (dynamic_cast<EMLabelAtlas*>(node) ? "number" : "name") + "\", \"text\": ";
    RoadShot::AppendJsonText(out, label && label->getString() ? label->getString() : "");
    const EMExtent& size = node->getContentSize();
    out += std::string(", \"visible\": ") + (node->isVisible() ? "true" : "false") +
           ", \"opacity\": " + std::to_string(rgba ? rgba->getDisplayedOpacity() : 255) +
           ", \"textbox\": " + ScreenBox(node, EMBounds(0, 0, size.width, size.height)) + "}";
}

void DescribePortal(PortalEffect* p, std::string& out)
{
    const MapPortalRow* row = p->GetPortal();
    out += "  {\"id\": " + std::to_string(p->GetPortalId()) + ", \"type\": " + std::to_string(row ? row->type : -1);
    TargetedTouchArmature* armature = p->GetArmature();
    out += ", \"armature\": ";
    RoadShot::AppendJsonText(out, armature ? armature->getName() : std::string());
    if (armature) {
        const EMBounds bone = armature->GetBoneTextureRect(armature->getName().c_str());
        out += ", \"rect\": " + ScreenBox(p, HitRect(bone.size, p));
    }
    out += "}";
}

} // namespace

std::string RoadShot::DescribeMap()
{
    if (!BWUISystem::HasInstance() || !GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return std::string();
    }
    GameMapManager* maps = GameMapManager::GetInstance();
    MapScene* scene = maps->GetMapScene();
    EMDirector* director = EMDirector::existingDirector();
    if (!scene || !director || director->getRunningScene() != scene) {
        return std::string();
    }
    std::string out = "{\"id\": " + std::to_string(scene->GetMapId()) + ", \"characters\": [\n";
    bool first = true;
    if (CharacterManager::HasInstance()) {
        CharacterManager* characters = CharacterManager::GetInstance();
        for (int kind : { int(CharacterKindLeadingActor), int(CharacterKindPlayer), int(CharacterKindNpc) }) {
            CharacterManager::CharacterMap* map = characters->GetCharacterMap(kind);
            if (!map) {
                continue;
            }
            for (const auto& entry : *map) {
                if (!first) {
                    out += ",\n";
                }
                first = false;
                DescribeCharacter(kind, entry.second, out);
            }
        }
    }
    out += "\n], \"portals\": [\n";
    first = true;
    for (PortalEffect* p : maps->GetPortalEffects()) {
        if (!first) {
            out += ",\n";
        }
        first = false;
        DescribePortal(p, out);
    }
    out += "\n]";
    // A wave under way: its fighters must be on the field the shot shows.
    BattleLayer* battle = dynamic_cast<BattleLayer*>(scene->GetLayer(4));
    if (battle && battle->isVisible()) {
        out += std::string(", \"battle\": {\"running\": ") + (battle->IsStopped() ? "false" : "true") +
               ", \"seconds\": " + std::to_string(battle->GetRemainingSeconds()) + "}";
    }
    out += ", \"fighters\": [\n";
    first = true;
    CharacterManager::CharacterMap* fighters =
        CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetCharacterMap(CharacterKindBattleHero)
                                        : nullptr;
    for (const auto& entry : fighters ? *fighters : CharacterManager::CharacterMap()) {
        BattleHero* hero = dynamic_cast<BattleHero*>(entry.second);
        if (!hero) {
            continue;
        }
        if (!first) {
            out += ",\n";
        }
        first = false;
        DescribeFighter(hero, out);
    }
    out += "\n]";
    if (battle && battle->isVisible()) {
        out += ", \"floating\": [\n";
        first = true;
        for (const FloatingTexts::Entry& entry : battle->GetFloatingTexts().GetEntries()) {
            if (!first) {
                out += ",\n";
            }
            first = false;
            DescribeFloatingText(entry, out);
        }
        out += "\n]";
    }
    out += "}";
    return out;
}
