// The model side of every actor of the world and the battle: one view (the animated node a map or
// battle layer shows), one straight-line movement of that view at the character's speed, and the
// touch target of the view's armature. Heroes, NPCs, other players, the leading actor and battle
// fighters derive from it; the character manager keeps them by kind and id and updates each once a
// frame. Main thread only.
#pragma once

#include <cstdint>

#include "CharacterEvent.h"
#include "EMObject.h"
#include "MapCell.h"
#include "Movement.h"
#include "TargetedTouchArmature.h"
#include "emColorTypes.h"

namespace ember {
namespace brightwork {
class BWBundle;
}
} // namespace ember

class CharacterView;

class Character : public ember::EMObject, public ITargetedArmatureTouchSelector, public MoveStatusDelegate
{
public:
    ~Character() override;

    virtual const char* GetName() { return ""; }
    virtual const char* GetBust() { return ""; }
    virtual uint64_t GetDbId() { return 0; }
    virtual uint32_t GetCfgId() { return 0; }
    virtual uint32_t GetViewId() { return 0; }
    virtual uint32_t GetGender() { return 0; }
    void OnMoving(ember::EMNode* node) override;
    void OnMoveArrived(ember::EMNode* node, const ember::EMCoord* point) override;
    void OnMoveStopped(ember::EMNode* node) override;
    virtual void SetCell(const MapCell& cell);
    virtual void RestoreCell() {}
    virtual void OnArmaturesReleased();
    virtual void OnViewLoaded(CharacterView* view) {}
    virtual void PlayHit();
    virtual void PlayAttack(uint32_t kind);
    virtual void FaceAndAttack(uint32_t kind, uint32_t degree);
    virtual void MoveTo(const ember::EMCoord& target, ember::brightwork::BWBundle* bundle);
    virtual void StopMove();
    virtual bool IsBusy();
    virtual void SetMoveSpeed(uint32_t speed) { m_moveSpeed = speed; }
    virtual void ApplyHeroSpeed(uint32_t viewId);
    virtual void OnMoveTarget(const MapCell& cell) {}
    virtual void Update(float dt);

    CharacterView* GetView() const { return m_view; }
    // Ask memory for what the next Update reads, steps ahead of it: the character's own lines,
    // then (once they came in) the view's.
    void Prefetch() const
    {
        __builtin_prefetch(this);
        if (m_moving) {
            m_movement.Prefetch();
        }
    }
    void PrefetchView() const;
    ember::EMCoord GetPosition() const;
    MapCell GetCell() const;

    uint32_t GetMoveSpeed() const { return m_moveSpeed; }
    bool IsMoving() const { return m_moving; }
    ember::brightwork::BWBundle* GetInspectBundle() const { return m_inspectBundle; }
    Movement& GetMovement() { return m_movement; }
    CharacterEvent& GetTouchEvent() { return m_touchEvent; }

protected:
    Character();
    // Keeps the view (retained); the subclass configures it.
    void SetView(CharacterView* view);

    // In the object's first line beside its class pointers and count: all that Update reads of a
    // character at rest, whose movement's own fields lie in the next line.
    CharacterView* m_view = nullptr;
    bool m_moving = false;
    ember::brightwork::BWBundle* m_inspectBundle = nullptr;
    Movement m_movement;
    CharacterEvent m_touchEvent;
    ember::emRgba8 m_nameColour = { 0, 0, 0, 0 };
    uint32_t m_viewId = 0;
    uint32_t m_moveSpeed = 400;
};
