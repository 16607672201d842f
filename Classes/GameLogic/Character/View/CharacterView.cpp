/*
 * Shows one character as a node holding a shadow, an armature and a name label, and keeps the
 * armature in step with the wanted view id, facing and motion. Setters mostly store the new state
 * and raise m_stateChanges; _ProcessLoop then compares it with the armature shown, requests a
 * missing export and swaps armatures once it is loaded. For drawing, the children's boxes are kept
 * between frames, so that a view off the window is skipped and one inside it can hand its parts to
 * a ViewDrawQueue. Whatever changes the children or moves the label must call ForgetParts.
 */
#include "CharacterView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ArmatureHelper.h"
#include "BWRichLabel.h"
#include "BWRichParser.h"
#include "Character.h"
#include "CharacterManager.h"
#include "EMClock.h"
#include "EMPrefetch.h"
#include "emArrayStorage.h"
#include "EMAtlasNode.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTextureAtlas.h"
#include "GameRandom.h"
#include "TargetedTouchArmature.h"
#include "ViewDrawQueue.h"
#include "matrix.h"

using ember::brightwork::BWRichLabel;

CharacterView* CharacterView::create()
{
    return create(0, DirectionInfo(), nullptr);
}

CharacterView* CharacterView::create(uint32_t viewId)
{
    return create(viewId, DirectionInfo(), nullptr);
}

CharacterView* CharacterView::create(uint32_t viewId, const DirectionInfo& facing, const char* /*motion*/)
{
    // The motion given here never survives: a view starts in its idle motion.
    CharacterView* view = new CharacterView();
    // Not yet autoreleased here, so a failed view is deleted directly.
    if (!view->InitView(viewId, facing)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool CharacterView::InitView(uint32_t viewId, const DirectionInfo& facing)
{
    if (!EMNode::init()) {
        return false;
    }
    setAnchorPoint(ember::EMCoord(0.5f, 0.0f));
    m_viewId = viewId;
    m_facing = facing;
    // Must come before ApplyMotion below, which asks the model for m_motion.
    SetMotion(IdleMotion());
    if (!m_nameLabel) {
        m_nameLabel = BWRichLabel::Create();
        if (m_nameLabel) {
            m_nameLabel->setAnchorPoint(ember::EMCoord(0.5f, 0.0f));
            m_nameLabel->SetFontSize(20);
            m_nameLabel->SetFontFile("DFYuanW7-GB2312.ttf");
            m_nameLabel->SetTextAlign(2, 2);
            m_nameLabel->SetFontStyle(8);
            // The children are drawn by z order: the shadow at 0, the armature at 2
            // (OnArmatureAdded) and the name above both.
            addChild(m_nameLabel, 3000);
        }
    }
    if (!m_shadow) {
        ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
        // A missing picture only leaves the view without a shadow; m_shadow stays null and its
        // users check for that.
        if (resources->findResource("shadow.png")) {
            if (ember::EMTexture2D* texture = resources->getTexture("shadow.png")) {
                m_shadow = ember::EMSprite::createFromTexture(texture);
                if (m_shadow) {
                    m_shadow->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
                    addChild(m_shadow, 0);
                }
            }
        }
    }
    m_model = new CharacterModel();
    // Set before ApplyMotion, so that the first armature already reaches OnArmatureAdded and
    // becomes a child.
    m_model->SetDelegate(this);
    ApplyMotion();
    return true;
}

CharacterView::~CharacterView()
{
    if (m_model) {
        // The model is reference counted and may outlive this release; without a delegate it
        // cannot call back into a destroyed view.
        m_model->SetDelegate(nullptr);
        m_model->release();
        m_model = nullptr;
    }
    if (m_shadow) {
        m_shadow->removeFromParentAndCleanup(true);
        m_shadow = nullptr;
    }
    if (m_nameLabel) {
        m_nameLabel->removeFromParentAndCleanup(true);
        m_nameLabel = nullptr;
    }
}

void CharacterView::visit()
{
    // None of the children are visited for a view off the window. IsOffWindow answers false
    // whenever it cannot tell, and the full visit then draws as usual.
    if (isVisible() && IsOffWindow()) {
        // What the visit would settle: drawn siblings compare equal on the tie-break.
        setOrderOfArrival(0);
        return;
    }
    EMNode::visit();
}

// Meant to be called with rising stages and other work in between: stage 0 asks for the view's own
// lines, stage 1 for what those point to, later stages for what the children point to. Each stage
// reads pointers the one before brought in. Nothing is changed, so leaving a stage out costs only
// time.
void CharacterView::PrefetchParts(int stage) const
{
    // A node's visit reads most of its base's fields: its lines are asked for whole.
    auto node = [](const ember::EMNode* n) {
        if (n) {
            ember::extension::emPrefetchLines(n, sizeof(ember::EMNode));
        }
    };
    if (stage == 0) {
        node(this);
        // Both spans run from one field to the end of another, so they depend on the order in
        // which the class declares its fields.
        ember::extension::emPrefetchSpan(&m_delegate, &m_model + 1);
        ember::extension::emPrefetchSpan(&m_partsKept, &m_keptArmature + 1);
        return;
    }
    if (m_partsKept) {
        // Kept parts: the figure's box is all that is read beyond the view's own lines; a view in the
        // window reads its parts then, as the queue takes them.
        if (stage == 1 && m_keptArmature) {
            m_keptArmature->prefetchDrawnBounds();
        }
        return;
    }
    if (stage == 1) {
        node(m_shadow);
        node(m_nameLabel);
        // Either pointer may be null: a prefetch of a bad address does not fault.
        __builtin_prefetch(m_children);
        __builtin_prefetch(m_model);
        return;
    }
    if (m_children) {
        const ember::emArray* data = m_children->getData();
        __builtin_prefetch(data);
        if (data) {
            __builtin_prefetch(data->items);
        }
    }
    if (m_nameLabel) {
        __builtin_prefetch(m_nameLabel->getNodeChildren());
    }
    if (TargetedTouchArmature* armature = m_model ? m_model->GetArmature() : nullptr) {
        armature->prefetchDrawnBounds();
    }
}

// Gives a child's box in the view's space and the texture it draws from; a null picture means that
// no single texture is known. It returns false for a child it does not know or an armature without
// drawn bounds, and KeepParts then gives up on keeping the parts.
bool CharacterView::PartBox(ember::EMNode* child, ember::EMBounds* box, const void** picture)
{
    // A name's glyphs and pictures may stand a little outside its laid-out box.
    const float kLabelMargin = 16.0f;
    if (child == m_shadow) {
        *box = m_shadow->boundingBox();
        *picture = m_shadow->getTexture();
        return true;
    }
    if (child == m_nameLabel && NameQuadsBox(box, picture)) {
        return true;
    }
    if (child == m_nameLabel) {
        *box = m_nameLabel->boundingBox();
        // A laid-out box of 100 by 20 grows to 132 by 52, with 16 more on each side.
        box->origin.x -= kLabelMargin;
        box->origin.y -= kLabelMargin;
        box->size.width += 2 * kLabelMargin;
        box->size.height += 2 * kLabelMargin;
        // A plain name draws from one glyph page.
        ember::EMArray* pages = m_nameLabel->getChildren();
        ember::EMAtlasNode* page =
            pages && pages->count() == 1 ? dynamic_cast<ember::EMAtlasNode*>(pages->objectAtIndex(0)) : nullptr;
        *picture = page ? page->getTexture() : nullptr;
        return true;
    }
    TargetedTouchArmature* armature = GetArmature();
    ember::EMTexture2D* sheet = nullptr;
    if (!armature || child != armature || !armature->getDrawnBounds(box, &sheet)) {
        return false;
    }
    *picture = sheet;
    return true;
}

// Unites the glyph boxes of the label's visible pages and brings the result through the label's
// transform into the view's space. It returns false while the text is still to be rendered,
// without pages, or when a page is of another kind or has children of its own; the callers then
// fall back to the label's wider laid-out box.
bool CharacterView::NameQuadsBox(ember::EMBounds* box, const void** picture)
{
    // Its pages' own draws move their glyphs under a pixel, to a whole one.
    const float kShiftMargin = 2.0f;
    ember::EMArray* pages = m_nameLabel->getChildren();
    if (m_nameLabel->IsRenderPending() || !pages || pages->count() == 0) {
        return false;
    }
    // Starting from infinities, a name with nothing to draw leaves minX above maxX, which the
    // check after the loop recognises.
    float minX = HUGE_VALF, minY = HUGE_VALF, maxX = -HUGE_VALF, maxY = -HUGE_VALF;
    ember::EMTexture2D* shared = nullptr;
    bool several = false;
    for (uint32_t i = 0; i < pages->count(); ++i) {
        ember::EMNode* node = static_cast<ember::EMNode*>(pages->objectAtIndex(i));
        ember::brightwork::BWRichAtlas* page = dynamic_cast<ember::brightwork::BWRichAtlas*>(node);
        if (!page || (node->getChildren() && node->getChildren()->count() > 0)) {
            return false;
        }
        // Each page is compared with the one before it; one difference is enough to report no
        // common texture.
        several = several || (shared && page->getTexture() != shared);
        shared = page->getTexture();
        if (!page->isVisible()) {
            continue;
        }
        // What its draw would lay out first.
        page->updateAtlasValues();
        const ember::EMBounds& quads = page->GetQuadsBox();
        // An empty box would still pull the union towards its page's origin.
        if (quads.size.width <= 0 && quads.size.height <= 0) {
            continue;
        }
        const ember::EMBounds r = ember::EMBoundsApplyAffineTransform(quads, page->nodeToParentTransform());
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
    }
    ember::EMBounds own(0, 0, 0, 0);
    if (minX <= maxX) {
        own = ember::EMBounds(minX - kShiftMargin, minY - kShiftMargin, maxX - minX + 2 * kShiftMargin,
                              maxY - minY + 2 * kShiftMargin);
    }
    *box = ember::EMBoundsApplyAffineTransform(own, m_nameLabel->nodeToParentTransform());
    *picture = several ? nullptr : shared;
    return true;
}

// Takes stock of the children once so that later frames need not walk them: every child's node
// goes into m_kept, with box and picture for all but the armature. The armature is noted only by
// its index, since its box changes with each frame of its motion and KeptBox reads it anew.
// m_partsKept is cleared first and set last, so a failure halfway leaves nothing marked as kept.
bool CharacterView::KeepParts()
{
    m_partsKept = false;
    ember::EMArray* children = getChildren();
    if (!children) {
        return false;
    }
    // The kept order is the order QueueParts adds the parts in, so it has to be the drawing order.
    sortAllChildren();
    const uint32_t count = children->count();
    if (count > kKeptParts) {
        return false;
    }
    TargetedTouchArmature* armature = GetArmature();
    float minX = HUGE_VALF, minY = HUGE_VALF, maxX = -HUGE_VALF, maxY = -HUGE_VALF;
    m_keptFigure = -1;
    m_keptNamePending = false;
    for (uint32_t i = 0; i < count; ++i) {
        KeptPart& kept = m_kept[i];
        kept.node = static_cast<ember::EMNode*>(children->objectAtIndex(i));
        kept.picture = nullptr;
        if (armature && kept.node == armature) {
            m_keptFigure = int8_t(i);
            continue;
        }
        // The glyphs' box is tried first. If there is none yet, the name is marked as pending and
        // PartBox below supplies the wider box in its place.
        if (kept.node == m_nameLabel && !NameQuadsBox(&kept.box, &kept.picture)) {
            m_keptNamePending = true;
        }
        if ((kept.node != m_nameLabel || m_keptNamePending) && !PartBox(kept.node, &kept.box, &kept.picture)) {
            return false;
        }
        minX = std::min(minX, kept.box.getMinX());
        minY = std::min(minY, kept.box.getMinY());
        maxX = std::max(maxX, kept.box.getMaxX());
        maxY = std::max(maxY, kept.box.getMaxY());
    }
    // A width of -1 says that there are no parts besides the figure; a real box has a width of 0
    // or more.
    m_keptOthers = minX <= maxX ? ember::EMBounds(minX, minY, maxX - minX, maxY - minY) : ember::EMBounds(0, 0, -1, -1);
    m_keptArmature = m_keptFigure >= 0 ? armature : nullptr;
    m_keptCount = uint8_t(count);
    m_partsKept = true;
    return true;
}

// True means the view is settled, with its parts queued or with nothing to draw. False means it
// has to be visited the ordinary way; each such return comes before the first Add, so the queue
// never holds half a view.
bool CharacterView::QueueParts(ViewDrawQueue& queue)
{
    if (!isVisible()) {
        return true;
    }
    // A grid or a depth would alter what the visit draws, and the matrix built below knows only
    // the flat transform.
    if (getGrid() || getVertexZ() != 0.0f) {
        return false;
    }
    ember::EMBounds all;
    ember::EMBounds figure;
    const void* sheet = nullptr;
    if (!KeptBox(&all, &figure, &sheet)) {
        return false;
    }
    // The matrix the visit would give the parts: the layer's, then the view's own transform.
    ember::mkMat4 modelView;
    ember::mkGLGetMatrix(ember::MK_GL_MODELVIEW, &modelView);
    const ember::EMAffine2D toLayer = nodeToParentTransform();
    // A negative width means that there is neither a figure nor any other part.
    if (all.size.width < 0 || queue.OutsideWindow(modelView, toLayer, all)) {
        // Wholly off the window: no part's draw would change a pixel.
        if (getOrderOfArrival() != 0) {
            setOrderOfArrival(0);
        }
        return true;
    }
    // Has to run before the loop below, which reads the boxes this call renews.
    if (m_keptNamePending && !KeepParts()) {
        // In the window its name is made: its glyphs' box is kept once they are.
        return false;
    }
    ember::mkMat4 own;
    ember::EMAffine2DToGL(toLayer, own.mat);
    ember::mkMat4 placed;
    ember::mkMat4Multiply(&placed, &modelView, &own);
    if (!queue.Accepts(placed)) {
        return false;
    }
    for (uint32_t i = 0; i < m_keptCount; ++i) {
        const KeptPart& kept = m_kept[i];
        if (int(i) == m_keptFigure) {
            queue.Add(kept.node, placed, toLayer, sheet, figure);
        } else {
            queue.Add(kept.node, placed, toLayer, kept.picture, kept.box);
        }
    }
    setOrderOfArrival(0);
    return true;
}

void CharacterView::addChild(ember::EMNode* child, int zOrder, int tag)
{
    EMNode::addChild(child, zOrder, tag);
    ForgetParts();
}

// m_kept holds plain pointers to the children, so a removed child must not stay behind in it.
void CharacterView::removeChild(ember::EMNode* child, bool cleanup)
{
    EMNode::removeChild(child, cleanup);
    ForgetParts();
}

void CharacterView::removeAllChildrenWithCleanup(bool cleanup)
{
    EMNode::removeAllChildrenWithCleanup(cleanup);
    ForgetParts();
}

// The kept parts are stored in drawing order, which a new z order can change.
void CharacterView::reorderChild(ember::EMNode* child, int zOrder)
{
    EMNode::reorderChild(child, zOrder);
    ForgetParts();
}

// Gives the box of the whole view and, apart from it, the figure's box and texture. Without an
// armature, `figure` is left as it was and `sheet` is null. When there are no parts at all, `all`
// comes back with its negative width, which callers must test for.
bool CharacterView::KeptBox(ember::EMBounds* all, ember::EMBounds* figure, const void** sheet)
{
    if (!m_partsKept && !KeepParts()) {
        return false;
    }
    // The figure's box as its motion leaves it this frame.
    *sheet = nullptr;
    if (m_keptArmature) {
        ember::EMTexture2D* texture = nullptr;
        if (!m_keptArmature->getDrawnBounds(figure, &texture)) {
            return false;
        }
        *sheet = texture;
    }
    *all = m_keptOthers;
    if (m_keptArmature && all->size.width < 0) {
        *all = *figure;
    } else if (m_keptArmature) {
        // Others at x -20 to 20 and y 0 to 100 with a figure at x -30 to 30 and y 0 to 80 give x
        // -30 to 30 and y 0 to 100.
        const float minX = std::min(all->getMinX(), figure->getMinX());
        const float minY = std::min(all->getMinY(), figure->getMinY());
        *all = ember::EMBounds(minX, minY, std::max(all->getMaxX(), figure->getMaxX()) - minX,
                               std::max(all->getMaxY(), figure->getMaxY()) - minY);
    }
    return true;
}

bool CharacterView::IsOffWindow()
{
    if (getGrid() || getVertexZ() != 0.0f) {
        return false;
    }
    // A name made since it was kept is bounded by its glyphs again.
    if (m_partsKept && m_keptNamePending) {
        ForgetParts();
    }
    ember::EMBounds all;
    ember::EMBounds figure;
    const void* sheet = nullptr;
    // In doubt the view counts as inside the window: a needless visit costs time, a wrong skip
    // would make the character vanish.
    if (!KeptBox(&all, &figure, &sheet) || all.size.width < 0) {
        return false;
    }
    return ember::emBoundsOutsideViewport(all, nodeToParentTransform());
}

bool CharacterView::HasExport(const char* motion) const
{
    // Room for the longest name, 99 characters, plus the 11 of the extension and the terminator:
    // 111 of 116 bytes.
    char name[ArmatureHelper::kNameSize + 16];
    if (!ArmatureHelper::FormatName(name, m_viewId, m_facing.direction, motion)) {
        return false;
    }
    std::strcat(name, ".ExportJson");
    // Asks the resource index only: the export can be loaded, which does not mean that it is.
    return ember::EMResourceManager::sharedResourceManager()->findResource(name) != nullptr;
}

void CharacterView::ApplyMotion()
{
    if (!m_model) {
        return;
    }
    // A new armature plays from its start.
    m_shownStarts = m_motionStarts;
    m_model->ChangeMotion(m_viewId, m_facing, m_motion.c_str());
    // The label's height follows the figure, so it is placed again after the change.
    PlaceLabel();
}

// Plays the shown armature from the start again when the count of motion starts has moved on since
// it was last played. The count is taken over before playing, so one restart request plays once.
void CharacterView::ReplayIfRestarted(TargetedTouchArmature* shown)
{
    if (m_shownStarts == m_motionStarts) {
        return;
    }
    m_shownStarts = m_motionStarts;
    if (ember::extension::EMArmatureAnimation* animation = shown->getAnimation()) {
        animation->stop();
        animation->playByIndex(0, -1, -1, -1, 10000);
    }
}

void CharacterView::PlaceLabel()
{
    if (!m_nameLabel) {
        return;
    }
    const ember::EMBounds box = GetArmatureBox();
    // Without a figure's box the label keeps its last place. A figure 120 high puts the name at y
    // 125.
    if (box.size.width != 0 && box.size.height != 0) {
        m_nameLabel->setPosition(ember::EMCoord(0, box.size.height + 5));
        // Moving the label changes no child, so the overrides above do not notice it and its kept
        // box would be out of date.
        ForgetParts();
    }
}

void CharacterView::ApplyFlip()
{
    if (TargetedTouchArmature* armature = GetArmature()) {
        // Only the armature is mirrored; scaling the whole view would mirror the name as well.
        armature->setScaleX(m_facing.flip ? -1.0f : 1.0f);
    }
}

// Stores the motion only; the armature follows in the next _ProcessLoop. Asking for the motion
// already set does nothing, so repeated calls do not hold up the relax countdown.
void CharacterView::Update(const char* name)
{
    if (!name || m_motion == name) {
        return;
    }
    SetMotion(name);
    if (m_motion == "stand" || m_motion == "wait") {
        // Coming to rest starts the countdown to a relax motion from its full length.
        m_relaxTimer = m_relaxInterval;
    }
}

void CharacterView::Update(const DirectionInfo& facing, const char* name)
{
    m_facing = facing;
    ++m_stateChanges;
    // With the motion unchanged the armature can be mirrored at once. With a new motion, the
    // facing goes to the model together with it in ApplyMotion.
    if (name && m_motion == name) {
        ApplyFlip();
        return;
    }
    if (name) {
        SetMotion(name);
    }
}

void CharacterView::ReturnToIdle()
{
    Update(IdleMotion());
}

void CharacterView::SetFacing(uint32_t degree)
{
    // The record is shared and overwritten by the next lookup, so it is copied into m_facing right
    // away.
    SetFacing(*DirectionUtil::GetDirectionInfo(degree));
}

void CharacterView::SetFacing(const DirectionInfo& facing)
{
    m_facing = facing;
    ++m_stateChanges;
    ApplyFlip();
}

void CharacterView::SetViewId(uint32_t id)
{
    if (id == m_viewId) {
        return;
    }
    m_viewId = id;
    ++m_stateChanges;
    // The relax motion was chosen because the old figure has an export for it; the new figure may
    // have none.
    if (m_motion == "relax1" || m_motion == "relax2") {
        Update("stand");
    }
}

bool CharacterView::IsPlayingMotion(const char* name) const
{
    return name && m_motion == name;
}

TargetedTouchArmature* CharacterView::GetArmature() const
{
    return m_model ? m_model->GetArmature() : nullptr;
}

ember::EMBounds CharacterView::GetArmatureBox() const
{
    if (!m_model) {
        return ember::EMBoundsZero;
    }
    // The name lies in the helper's shared buffer and has to be used before the next call for a
    // name. It may be the placeholder's, whose box then counts.
    const char* name =
        ArmatureHelper::GetInstance()->GetArmatureFileName(m_viewId, m_facing.direction, m_motion.c_str());
    return m_model->GetArmatureBox(name);
}

std::string CharacterView::ComposeNameMarkup(const char* name, uint32_t vip)
{
    // The name comes from the server: as entities its mark-up characters stay text. The result is
    // not cut, so no entity is split.
    const std::string escaped = ember::brightwork::BWRichParser::EscapeText(name ? name : "");
    if (vip == 0) {
        return escaped;
    }
    // Even a ten-digit level needs only 65 characters. Level 3 puts recharge_vip_3.png and a space
    // before the name.
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "<img src=\"recharge_vip_%u.png\" scale=\"0.8\" pos=\"0,-2\" /> ", vip);
    return prefix + escaped;
}

void CharacterView::RebuildLabel()
{
    if (!m_nameLabel) {
        return;
    }
    m_nameLabel->SetFontColor(m_nameColour);
    m_nameLabel->SetText(ComposeNameMarkup(m_nameText.c_str(), m_vipLevel).c_str());
    ForgetParts();
}

void CharacterView::SetNameText(const char* text, const ember::emRgba8& colour, uint32_t vip)
{
    // The text alone decides: with the same text, colour and VIP level are not taken over either.
    // SetVipLevel changes the level by itself.
    if (!text || m_nameText == text) {
        return;
    }
    m_nameText = text;
    m_nameColour = colour;
    m_vipLevel = vip;
    RebuildLabel();
}

void CharacterView::SetVipLevel(uint32_t vip)
{
    m_vipLevel = vip;
    RebuildLabel();
}

void CharacterView::SetOwnerId(uint64_t id)
{
    m_ownerId = id;
    if (m_model) {
        // The model gets the low 32 bits; the view keeps all 64 for finding its owner in
        // OnArmatureChanged.
        m_model->SetOwnerId(static_cast<uint32_t>(id));
    }
}

void CharacterView::SetRelaxInterval(float seconds)
{
    m_relaxInterval = seconds;
    // Only a countdown that is not running is started; a running one goes on with the time it has
    // left.
    if (!(m_relaxTimer > 0.0f)) {
        m_relaxTimer = seconds;
    }
}

void CharacterView::SetMotion(const char* name)
{
    m_motion = name;
    // Worked out once here, so UpdateRelaxMotion need not compare strings on every frame.
    m_idleMotion = m_motion == "stand" || m_motion == "wait";
    ++m_stateChanges;
}

// Counts down while the character idles and then picks a relax motion. With an interval of 5 it
// does so after 5 seconds of standing. Any other motion refills the timer, so the full wait starts
// over when the character returns to idle. Either range value being 0 turns relaxing off.
void CharacterView::UpdateRelaxMotion(float dt)
{
    if (m_relaxRange[0] == 0 || m_relaxRange[1] == 0) {
        return;
    }
    if (!m_idleMotion) {
        if (m_relaxTimer != m_relaxInterval) {
            m_relaxTimer = m_relaxInterval;
        }
        return;
    }
    // A timer that has run out stays at 0 until something refills it, so a figure without the
    // chosen export is not tried again on each frame.
    if (!(m_relaxTimer > 0.0f)) {
        return;
    }
    m_relaxTimer = m_relaxTimer - dt > 0.0f ? m_relaxTimer - dt : 0.0f;
    if (m_relaxTimer > 0.0f || m_relaxCount == 0) {
        // A relax count of 0 has no motion to pick.
        return;
    }
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
    char relax[24];
    // With a count of 2 the remainder is 0 or 1, giving relax1 or relax2.
    std::snprintf(relax, sizeof relax, "relax%u", GameRandom::Next() % m_relaxCount + 1);
    if (HasExport(relax)) {
        SetMotion(relax);
    }
}

// Runs the relax countdown, then makes the shown armature match the wanted state. It tries the
// remembered match first, then the shown armature's name, then the loaded exports, and last the
// placeholder. An export still loading is looked for again on each call, so the swap happens on
// the first call after its load is done.
void CharacterView::_ProcessLoop(float dt)
{
    UpdateRelaxMotion(dt);
    if (!m_model) {
        return;
    }
    if (m_viewId != 0) {
        // The armature already shown for this figure, facing and motion: nothing to format or look
        // up, which every idle character of a crowded map would otherwise do on every frame. While
        // none of the three was written since the match, their values need not be read either; nor
        // the model, whose every change of armature clears the match (OnArmatureChanged).
        if (m_matchedArmature &&
            (m_matchedChanges == m_stateChanges ||
             (m_matchedViewId == m_viewId && m_matchedDirection == m_facing.direction && m_matchedMotion == m_motion))) {
            // Written only when it moved: a crowd's unchanged views then leave their lines clean.
            if (m_matchedChanges != m_stateChanges) {
                m_matchedChanges = m_stateChanges;
            }
            ReplayIfRestarted(m_matchedArmature);
            return;
        }
        // The two idle motions stand in for each other when a figure has an export for only one of
        // them. The change comes before the name is formatted, so this same call already looks for
        // the replacement.
        if (m_motion == "stand" && !HasExport("stand")) {
            SetMotion("wait");
        } else if (m_motion == "wait" && !HasExport("wait")) {
            SetMotion("stand");
        }
        char name[ArmatureHelper::kNameSize + 16];
        if (ArmatureHelper::FormatName(name, m_viewId, m_facing.direction, m_motion.c_str())) {
            TargetedTouchArmature* shown = m_model->GetArmature();
            // An armature carries the name of its export, so equal names mean the right one is
            // shown. The match is remembered with the values it was made for, which lets the next
            // calls stop early.
            if (shown && shown->getName() == name) {
                m_matchedArmature = shown;
                m_matchedViewId = m_viewId;
                m_matchedDirection = m_facing.direction;
                m_matchedMotion = m_motion;
                m_matchedChanges = m_stateChanges;
                ReplayIfRestarted(shown);
                return;
            }
            if (CharacterManager::HasInstance()) {
                CharacterManager* manager = CharacterManager::GetInstance();
                std::strcat(name, ".ExportJson");
                // Each export is requested once, however many views wait for it on each frame.
                if (!manager->IsArmatureRequested(name)) {
                    manager->LoadArmatureAsync(name, nullptr, nullptr);
                }
                if (manager->IsArmatureLoaded(name)) {
                    ApplyMotion();
                    return;
                }
            }
        }
    }
    // Reached with view id 0, a name that does not fit or an export not loaded yet: the
    // placeholder stands in if it is registered.
    if (ArmatureHelper::IsArmatureExist(ArmatureHelper::kDefaultMotion)) {
        m_model->ChangeMotion(0, m_facing, m_motion.c_str());
        PlaceLabel();
    }
}

void CharacterView::OnArmatureAdded(ember::extension::EMArmature* armature)
{
    addChild(armature, 2);
    PlaceLabel();
}

void CharacterView::OnArmatureChanged(ember::extension::EMArmature* armature)
{
    // A new armature may take the freed one's address: it is checked by its name again.
    m_matchedArmature = nullptr;
    if (armature && armature->getAnimation()) {
        // The speed belongs to the armature's animation, so a new armature has to be given the
        // view's speed again.
        armature->getAnimation()->setSpeedScale(m_speedScale);
    }
    if (m_ownerId != 0 && CharacterManager::HasInstance()) {
        // The owner is looked up by id each time instead of being held, so a character that is
        // gone is simply not found. OnViewLoaded lets it set up the new armature, as an NPC does
        // for its touches.
        if (Character* owner = CharacterManager::GetInstance()->FindCharacter(m_ownerId)) {
            owner->OnViewLoaded(this);
        }
    }
}

void CharacterView::OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame)
{
    // Passes the event on with this view added, so one delegate can tell several views apart.
    if (m_delegate) {
        m_delegate->OnFrameEvent(this, bone, event, originFrame, currentFrame);
    }
}

void CharacterView::OnMotionMovementEventCallback(ember::extension::EMArmature* armature,
                                                  ember::extension::MovementEventType type, const char* movementId)
{
    if (type == 1 && m_returnToIdle) {
        // Straight to the idle motion; the relax timer is left as it is.
        SetMotion(IdleMotion());
    }
    // Called after the return to idle, so a motion the delegate sets here is not overwritten by
    // it.
    if (m_delegate) {
        m_delegate->OnMovementEvent(this, armature, type, movementId);
    }
}
