// The scene node that shows a character: the armature of its current motion and facing (held by
// its CharacterModel), a ground shadow and a name label. Once per frame it compares the armature it
// shows with the one its state asks for, has the character manager load a missing export in the
// background, shows the placeholder "default_motion" meanwhile and switches once the export has
// loaded. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "CharacterModel.h"
#include "DirectionUtil.h"
#include "EMNode.h"
#include "emColorTypes.h"

namespace ember {
class EMSprite;
namespace brightwork {
class BWRichLabel;
}
} // namespace ember

class CharacterView;
class ViewDrawQueue;

class CharacterViewDelegate
{
public:
    virtual ~CharacterViewDelegate() = default;
    virtual void OnFrameEvent(CharacterView* view, ember::extension::EMBone* bone, const char* event, int originFrame,
                              int currentFrame)
    {
    }
    virtual void OnMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                                 ember::extension::MovementEventType type, const char* movementId)
    {
    }
};

class CharacterView : public ember::EMNode, public CharacterModelDelegate
{
public:
    // Autoreleased; the character manager's CreateView forms call these.
    static CharacterView* create();
    static CharacterView* create(uint32_t viewId);
    static CharacterView* create(uint32_t viewId, const DirectionInfo& facing, const char* motion);

    ~CharacterView() override;

    // A view wholly off the window is neither visited nor drawn: a map's far characters cost no
    // transforms and no draw calls.
    void visit() override;
    // In place of the visit: the view's parts go into the queue under the matrix the visit would
    // give them. False, with nothing queued, when it holds a part it cannot bound or the matrix is
    // not affine: the caller visits it then, after the queue's parts.
    bool QueueParts(ViewDrawQueue& queue);
    // Asks memory for what QueueParts reads, a stage at a time as a walk over many views comes nearer
    // (each stage reads only what the one before asked for): 0 the view's own lines, 1 its parts'
    // and its children list's, 2 the list's items and the figure's transform and kept box.
    static constexpr int kPrefetchStages = 3;
    void PrefetchParts(int stage) const;

    // Model callbacks.
    void OnArmatureAdded(ember::extension::EMArmature* armature) override;
    void OnArmatureChanged(ember::extension::EMArmature* armature) override;
    void OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame) override;
    virtual void OnMotionMovementEventCallback(ember::extension::EMArmature* armature,
                                               ember::extension::MovementEventType type, const char* movementId);
    void OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                         const char* movementId) override
    {
        OnMotionMovementEventCallback(armature, type, movementId);
    }
    // The per-frame step: relax timer, then the armature follows the state.
    virtual void _ProcessLoop(float dt);

    void Update(const char* name);
    void Update(const DirectionInfo& facing, const char* name);
    // The motion plays again from its start at the next step, also when it is the one shown: a
    // fighter's new cast starts its skill's motion though the last one, of the same name, has just
    // ended or still plays.
    void RestartMotion() { ++m_motionStarts; }
    void ReturnToIdle();
    void SetFacing(uint32_t degree);
    void SetFacing(const DirectionInfo& facing);
    const DirectionInfo& GetFacing() const { return m_facing; }
    void SetViewId(uint32_t id);
    uint32_t GetViewId() const { return m_viewId; }
    bool IsPlayingMotion(const char* name) const;
    const std::string& GetMotion() const { return m_motion; }
    TargetedTouchArmature* GetArmature() const;
    ember::EMBounds GetArmatureBox() const;
    void SetNameText(const char* text, const ember::emRgba8& colour, uint32_t vip);
    void SetVipLevel(uint32_t vip);
    uint32_t GetVipLevel() const { return m_vipLevel; }
    const std::string& GetNameText() const { return m_nameText; }
    void SetOwnerId(uint64_t id);
    uint64_t GetOwnerId() const { return m_ownerId; }
    void SetDelegate(CharacterViewDelegate* delegate) { m_delegate = delegate; }
    void SetSpeedScale(float scale) { m_speedScale = scale; }
    void SetReturnToIdle(bool flag) { m_returnToIdle = flag; }
    void SetRelaxCount(uint32_t count) { m_relaxCount = count; }
    void SetRelaxInterval(float seconds);
    void SetRelaxRange(uint32_t a, uint32_t b)
    {
        m_relaxRange[0] = a;
        m_relaxRange[1] = b;
    }
    float GetRelaxTimer() const { return m_relaxTimer; }
    void ProcessLoop(float dt) { _ProcessLoop(dt); }
    // The fields _ProcessLoop reads: its first line for the call, then the hot ones.
    void PrefetchLoop() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_model);
        __builtin_prefetch(&m_viewId);
    }
    void OnArmaturesReleased() {}

    // A change of the children list or order forgets the parts QueueParts keeps.
    using EMNode::addChild;
    using EMNode::removeChild;
    void addChild(ember::EMNode* child, int zOrder, int tag) override;
    void removeChild(ember::EMNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(ember::EMNode* child, int zOrder) override;

    ember::brightwork::BWRichLabel* GetNameLabel() const { return m_nameLabel; }
    ember::EMSprite* GetShadow() const { return m_shadow; }

    // The label's mark-up for a name and VIP level: the name's mark-up characters as entities, a
    // VIP picture in front for a level above 0.
    static std::string ComposeNameMarkup(const char* name, uint32_t vip);

protected:
    CharacterView() = default;
    bool InitView(uint32_t viewId, const DirectionInfo& facing);

private:
    bool HasExport(const char* motion) const;
    // True when what the view would draw (its figure, shadow and name) lies wholly off the window;
    // false whenever it holds a child it cannot bound.
    bool IsOffWindow();
    // The box of what the part draws, in the view's space, and the picture it draws from (null
    // when it has several); false for a part the view cannot bound.
    bool PartBox(ember::EMNode* child, ember::EMBounds* box, const void** picture);
    // The name's box from its glyph quads, once its pages are made; false before.
    bool NameQuadsBox(ember::EMBounds* box, const void** picture);
    // Fills m_kept from the children as they stand; false (nothing kept) for a part it cannot bound.
    bool KeepParts();
    // The union of the kept parts' boxes with the figure's this frame (`all`, of negative width when
    // nothing is bounded), the figure's box and its picture; false for a part the view cannot bound.
    bool KeptBox(ember::EMBounds* all, ember::EMBounds* figure, const void** sheet);
    // The kept boxes are stale: the list, a part's place or the name's text changed.
    void ForgetParts() { m_partsKept = false; }
    const char* IdleMotion() const { return HasExport("stand") ? "stand" : "wait"; }
    void ApplyMotion();
    void PlaceLabel();
    void RebuildLabel();
    void UpdateRelaxMotion(float dt);
    void ApplyFlip();

    // Every write of the motion goes through here: it keeps the idle flag and the change count.
    void SetMotion(const char* name);
    void SetMotion(const std::string& name) { SetMotion(name.c_str()); }
    void ReplayIfRestarted(TargetedTouchArmature* shown);

    // Four cold fields first, so that the next ones, side by side, fill one cache line: all an
    // unchanged character's _ProcessLoop reads. A crowd's views are walked every frame, and their
    // cold fields (name, label, shadow, the motion's text) would each cost a cache miss more.
    CharacterViewDelegate* m_delegate = nullptr;
    ember::EMSprite* m_shadow = nullptr;
    ember::brightwork::BWRichLabel* m_nameLabel = nullptr;
    uint64_t m_ownerId = 0;
    CharacterModel* m_model = nullptr;
    // The armature last found to be the one for the figure, facing and motion (below): the
    // model's own while set.
    TargetedTouchArmature* m_matchedArmature = nullptr;
    // Counts the writes of the view id, the facing and the motion; the count at the match.
    uint32_t m_stateChanges = 0;
    uint32_t m_matchedChanges = ~0u;
    float m_relaxTimer = 0.0f;
    float m_relaxInterval = 0.0f;
    uint32_t m_relaxCount = 0;
    uint32_t m_relaxRange[2] = { 0, 0 };
    // Restarts asked for, and those the shown armature has played from.
    uint32_t m_motionStarts = 0;
    uint32_t m_shownStarts = 0;
    // The motion is "stand" or "wait".
    bool m_idleMotion = false;
    uint32_t m_viewId = 0;

    // What QueueParts reads of a view whose parts have not changed: its children in their drawn
    // order with the shadow's and the name's boxes and pictures in the view's space (the figure's
    // box is its armature's own, read each frame since its motion moves it), and the union of the
    // boxes other than the figure's. A far view is then tested against the window from these lines
    // and its figure's, without reading its shadow, its name or its children list.
    struct KeptPart
    {
        ember::EMNode* node;
        ember::EMBounds box;
        const void* picture;
    };
    static constexpr uint32_t kKeptParts = 4;
    bool m_partsKept = false;
    // The name's box is its laid-out box with a margin until its glyphs are made.
    bool m_keptNamePending = false;
    uint8_t m_keptCount = 0;
    int8_t m_keptFigure = -1;
    ember::EMBounds m_keptOthers;
    TargetedTouchArmature* m_keptArmature = nullptr;
    KeptPart m_kept[kKeptParts];

    DirectionInfo m_facing;
    std::string m_nameText;
    ember::emRgba8 m_nameColour = { 238, 238, 238, 255 };
    uint32_t m_vipLevel = 0;
    std::string m_motion;
    float m_speedScale = 1.0f;
    bool m_returnToIdle = true;
    uint32_t m_matchedViewId = 0;
    uint32_t m_matchedDirection = 0;
    std::string m_matchedMotion;
};
