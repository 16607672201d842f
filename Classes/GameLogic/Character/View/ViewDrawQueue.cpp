/*
 * Draws the queued parts of many views in fewer draw calls by moving parts that share a picture
 * together wherever no overlap can show the change. Add drops parts off the window and puts each
 * of the others in a group, using a coarse grid over the window that remembers the last group to
 * touch each cell. Flush gathers the quads of groups that can be batched into one buffer, then
 * draws the groups in order, visiting the nodes of those that cannot. It then empties the queue
 * but keeps its storage. The projection must stay the same from the first Add or window test until
 * Flush.
 */
#include "ViewDrawQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BWRichLabel.h"
#include "EMArmature.h"
#include "EMAtlasNode.h"
#include "EMDisplayManager.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMNode.h"
#include "EMSkin.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "matrix.h"

#include <typeinfo>

using ember::extension::EMArmature;
using ember::extension::EMBone;
using ember::extension::EMSkin;

namespace {

// The window in clip space is -1 .. 1 on both axes.
struct ClipBox
{
    // Starts inverted, so the first corner sets all four limits.
    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    // A box that only touches an edge, such as minX exactly 1, counts as off the window.
    bool OffWindow() const { return maxX <= -1.0f || minX >= 1.0f || maxY <= -1.0f || minY >= 1.0f; }
};

// The box's corners in clip space under x' = a x + c y + tx, y' = b x + d y + ty.
ClipBox ClipCorners(float a, float b, float c, float d, float tx, float ty, const ember::EMBounds& box)
{
    // All four corners are needed because a flip or rotation can swap which one is lowest. With a
    // = -0.01, c = 0 and tx = 0.2, a box from x 0 to 50 gives 0.2 and -0.3, so minX is -0.3 and
    // maxX 0.2.
    ClipBox clip;
    const float xs[2] = { box.getMinX(), box.getMaxX() };
    const float ys[2] = { box.getMinY(), box.getMaxY() };
    for (float x : xs) {
        for (float y : ys) {
            const float cx = a * x + c * y + tx;
            const float cy = b * x + d * y + ty;
            clip.minX = std::min(clip.minX, cx);
            clip.maxX = std::max(clip.maxX, cx);
            clip.minY = std::min(clip.minY, cy);
            clip.maxY = std::max(clip.maxY, cy);
        }
    }
    return clip;
}

} // namespace

ViewDrawQueue::~ViewDrawQueue()
{
    if (m_batch) {
        m_batch->release();
    }
}

// True means the part is dealt with, either queued or dropped as off the window; false means
// nothing was queued and the caller must draw it. A null key gives the part a group of its own. A
// key meant for batching must be the part's EMTexture2D pointer, since AppendQuads compares it
// with the textures and DrawBatch casts it back.
bool ViewDrawQueue::Add(ember::EMNode* part, const ember::mkMat4& modelView, const ember::EMAffine2D& toLayer,
                        const void* key, const ember::EMBounds& box)
{
    // A view's parts come one after another under one matrix: its product is kept for them.
    const float* m = m_partMvp.Of(modelView).mat;
    // ClipCorners does not divide by w, so w must be close to 1 at every corner of the box for its
    // result to hold.
    for (float x : { box.getMinX(), box.getMaxX() }) {
        for (float y : { box.getMinY(), box.getMaxY() }) {
            if (std::fabs(m[3] * x + m[7] * y + m[15] - 1.0f) > 1e-3f) {
                return false;
            }
        }
    }
    const ClipBox clip = ClipCorners(m[0], m[1], m[4], m[5], m[12], m[13], box);
    if (clip.OffWindow()) {
        // Wholly off the window: its draw would change no pixel.
        return true;
    }
    if (m_cellGroup.empty()) {
        m_cellGroup.assign(size_t(kCells) * kCells, -1);
    }
    // Cells a little wider than the box on each side: a pixel the box only touches is counted in.
    auto cell = [](float clip) { return std::clamp(int(std::floor((clip + 1.0f) * 0.5f * kCells)), 0, kCells - 1); };
    // The clamp keeps a box that reaches past the window in the edge cells: a clip x of -3 falls
    // in column 0.
    const int x0 = cell(clip.minX), x1 = cell(clip.maxX), y0 = cell(clip.minY), y1 = cell(clip.maxY);
    // The latest group already drawn into a cell this part covers. The part may join that group or
    // a later one, but an earlier one would put it beneath something it should cover.
    int32_t after = -1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            after = std::max(after, m_cellGroup[size_t(y) * kCells + size_t(x)]);
        }
    }
    int32_t group = -1;
    if (key) {
        // Say shadow S is in group 0 and a figure over the same cells is in group 1. Another S
        // elsewhere finds after = -1 and joins group 0; an S over the figure finds after = 1, so
        // it opens group 2. Within a group, parts keep the order they were added in.
        const auto found = m_lastGroupOfKey.find(key);
        if (found != m_lastGroupOfKey.end() && found->second >= after) {
            group = found->second;
        }
    }
    if (group < 0) {
        group = int32_t(m_groupCount);
        // Flush resets only the count, so an old Group and its parts vector are reused before a
        // new one is made.
        if (m_groupCount == m_groups.size()) {
            m_groups.emplace_back();
        }
        m_groups[m_groupCount].key = key;
        m_groups[m_groupCount].parts.clear();
        ++m_groupCount;
        if (key) {
            // Only the newest group of a key is remembered; later parts with this key no longer
            // consider the older ones.
            m_lastGroupOfKey[key] = group;
        }
    }
    ember::mkMat4 base;
    // Batched quads are placed in the layer's space and drawn under this matrix, so a single part
    // added under another one turns batching off until the queue is next empty.
    ember::mkGLGetMatrix(ember::MK_GL_MODELVIEW, &base);
    if (m_parts.empty()) {
        m_base = base;
        m_oneBase = true;
    } else if (std::memcmp(base.mat, m_base.mat, sizeof base.mat) != 0) {
        m_oneBase = false;
    }
    m_groups[size_t(group)].parts.push_back(uint32_t(m_parts.size()));
    m_parts.push_back(Part{ part, modelView, toLayer });
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The chosen group is never below the entries of the cells it covers, so a later part
            // overlapping this one cannot slip in beneath it.
            int32_t& last = m_cellGroup[size_t(y) * kCells + size_t(x)];
            last = std::max(last, group);
        }
    }
    return true;
}

// Lets a caller test a matrix before its first Add, since an Add that fails midway would leave the
// view's earlier parts queued.
bool ViewDrawQueue::Accepts(const ember::mkMat4& modelView)
{
    // The product is the one the parts' Add then reads.
    return IsAffine(m_partMvp.Of(modelView));
}

bool ViewDrawQueue::IsAffine(const ember::mkMat4& mvp)
{
    const float* m = mvp.mat;
    // The limits on m[3] and m[7] are tighter because coordinates multiply them: 1e-6 at x = 1000
    // already moves w by 0.001.
    return std::fabs(m[3]) < 1e-6f && std::fabs(m[7]) < 1e-6f && std::fabs(m[15] - 1.0f) < 1e-3f;
}

// Recomputes projection times matrix only when the matrix differs byte for byte from the kept one.
// A changed projection goes unnoticed here, which is why Flush clears known. The returned
// reference is overwritten by the next call with another matrix.
const ember::mkMat4& ViewDrawQueue::KeptMvp::Of(const ember::mkMat4& matrix)
{
    if (!known || std::memcmp(matrix.mat, modelView.mat, sizeof matrix.mat) != 0) {
        ember::mkMat4 projection;
        ember::mkGLGetMatrix(ember::MK_GL_PROJECTION, &projection);
        ember::mkMat4Multiply(&mvp, &projection, &matrix);
        modelView = matrix;
        known = true;
    }
    return mvp;
}

bool ViewDrawQueue::OutsideWindow(const ember::mkMat4& modelView, const ember::EMAffine2D& toLayer,
                                  const ember::EMBounds& box)
{
    // Kept apart from m_partMvp, so window tests under a layer's matrix and Adds under a view's do
    // not evict each other's product.
    const ember::mkMat4& mvp = m_layerMvp.Of(modelView);
    if (!IsAffine(mvp)) {
        // False means only that the box is not known to be outside, so the caller goes on to draw
        // it.
        return false;
    }
    const float* m = mvp.mat;
    // Clip space from the box's space in one step: the window's matrix after the part's.
    const ember::EMAffine2D& t = toLayer;
    const float a = m[0] * t.a + m[4] * t.b, b = m[1] * t.a + m[5] * t.b;
    const float c = m[0] * t.c + m[4] * t.d, d = m[1] * t.c + m[5] * t.d;
    const float tx = m[0] * t.tx + m[4] * t.ty + m[12], ty = m[1] * t.tx + m[5] * t.ty + m[13];
    return ClipCorners(a, b, c, d, tx, ty, box).OffWindow();
}

// Gathering, storing and drawing are separate passes because all batches share one buffer, which
// must be complete before the first of them is drawn.
void ViewDrawQueue::Flush()
{
    // The projection may change before the next parts come.
    m_partMvp.known = false;
    m_layerMvp.known = false;
    if (m_parts.empty()) {
        return;
    }
    ember::mkGLMatrixMode(ember::MK_GL_MODELVIEW);
    // The batches' quads are gathered first and stored in one buffer, drawn a range a group.
    m_batchQuads.clear();
    for (size_t g = 0; g < m_groupCount; ++g) {
        Group& group = m_groups[g];
        group.batched = false;
        // A group of one part saves no draw call, so it is simply visited.
        if (group.key && group.parts.size() > 1 && m_oneBase) {
            GatherBatch(group);
        }
    }
    // If the buffer cannot be made or grown, stored is false and each group falls back to visits.
    const bool stored = StoreBatches();
    for (size_t g = 0; g < m_groupCount; ++g) {
        const Group& group = m_groups[g];
        if (group.batched && stored) {
            DrawBatch(group);
            continue;
        }
        for (uint32_t index : group.parts) {
            const Part& part = m_parts[index];
            ember::mkGLPushMatrix();
            // The stored matrix is the one in force around the node, and visit adds the node's own
            // transform, so it must replace whatever is on the stack.
            ember::mkGLLoadIdentity();
            ember::mkGLMultMatrix(&part.modelView);
            part.node->visit();
            ember::mkGLPopMatrix();
        }
    }
    m_parts.clear();
    if (m_batch) {
        // The batch keeps no picture alive past the frame.
        m_batch->setTexture(nullptr);
    }
    // The groups keep their storage for the next frame's.
    m_groupCount = 0;
    m_lastGroupOfKey.clear();
    std::fill(m_cellGroup.begin(), m_cellGroup.end(), -1);
}

// Adds the quads the part's own visit would draw, in the layer's space. False means the batch
// could not reproduce that visit; quads already added may remain, and GatherBatch removes them.
bool ViewDrawQueue::AppendQuads(const Part& part, const void* key)
{
    ember::EMNode* node = part.node;
    // An invisible part draws nothing, so it adds no quads and does not spoil the batch.
    if (!node->isVisible()) {
        return true;
    }
    if (node->getGrid() || node->getVertexZ() != 0.0f) {
        return false;
    }
    const ember::EMAffine2D toLayer = ember::EMAffine2DConcat(node->nodeToParentTransform(), part.toLayer);
    auto place = [&](const ember::emVertexPCT_Quad& quad) { Place(quad, toLayer); };
    // An exact type test, since a class derived from EMSprite may draw differently.
    if (typeid(*node) == typeid(ember::EMSprite)) {
        ember::EMSprite* sprite = static_cast<ember::EMSprite*>(node);
        const ember::EMArray* children = sprite->getChildren();
        if (!sprite->getShaderProgram() || sprite->isHslMode() || sprite->getBatchNode() || sprite->getTexture() != key ||
            (children && children->count() > 0)) {
            return false;
        }
        if (!JoinBatch(sprite, Kind::kPicture, sprite->getBlendFunc())) {
            return false;
        }
        // The sampling the sprite's own draw would choose, under the matrix its visit gives it.
        ember::mkGLPushMatrix();
        ember::mkGLLoadIdentity();
        ember::mkGLMultMatrix(&part.modelView);
        // drawsOneToOne is asked with the sprite's full matrix on the stack, so this transform
        // must come first.
        sprite->transform();
        const int exact = sprite->drawsOneToOne() ? 1 : 0;
        ember::mkGLPopMatrix();
        // The exact setting is made once for the whole batch, so its pictures must agree; -1 means
        // none has chosen yet.
        if (m_batchExact >= 0 && exact != m_batchExact) {
            return false;
        }
        m_batchExact = exact;
        // An opaque picture's own draw leaves blending out; the batch blends, which is only the same
        // for pictures that are not opaque.
        if (sprite->getTexture()->isOpaque()) {
            return false;
        }
        place(sprite->getQuad());
        return true;
    }
    if (ember::brightwork::BWRichLabel* label = dynamic_cast<ember::brightwork::BWRichLabel*>(node)) {
        return AppendLabelQuads(part, label, toLayer, key);
    }
    if (!node->getShaderProgram()) {
        return false;
    }
    EMArmature* armature = dynamic_cast<EMArmature*>(node);
    if (!armature || armature->getParentBone() || armature->getBatchNode()) {
        return false;
    }
    if (!JoinBatch(armature, Kind::kFigure, armature->getBlendFunc())) {
        return false;
    }
    // Bones must be in their drawing order before their quads are copied, because the batch keeps
    // the order in which quads are appended.
    armature->sortAllChildren();
    ember::EMArray* bones = armature->getChildren();
    for (uint32_t i = 0; bones && i < bones->count(); ++i) {
        EMBone* bone = dynamic_cast<EMBone*>(static_cast<ember::EMNode*>(bones->objectAtIndex(i)));
        if (!bone) {
            return false;
        }
        ember::EMNode* display = bone->getDisplayManager()->getDisplayRenderNode();
        if (!display) {
            continue;
        }
        if (bone->getDisplayRenderNodeType() != ember::extension::DISPLAY_SPRITE || bone->isBlendDirty()) {
            return false;
        }
        EMSkin* skin = static_cast<EMSkin*>(display);
        ember::EMTextureAtlas* atlas = skin->getTextureAtlas();
        if (!atlas) {
            continue;
        }
        // One skin from another texture is enough to send the whole group back to visits.
        if (atlas->getTexture() != key) {
            return false;
        }
        // The skin's quad in the armature's space, as the armature's own draw gathers it.
        atlas->removeAllQuads();
        skin->updateTransform();
        if (atlas->getTotalQuads() == 1) {
            place(atlas->getQuads()[0]);
        }
        atlas->removeAllQuads();
    }
    return true;
}

bool ViewDrawQueue::AppendLabelQuads(const Part& part, ember::brightwork::BWRichLabel* label,
                                     const ember::EMAffine2D& toLayer, const void* key)
{
    ember::EMArray* children = label->getChildren();
    // While a render is pending the glyph quads do not yet match the label, so it is left to its
    // own visit.
    if (label->IsRenderPending() || !children) {
        return false;
    }
    label->sortAllChildren();
    for (uint32_t i = 0; i < children->count(); ++i) {
        ember::EMNode* child = static_cast<ember::EMNode*>(children->objectAtIndex(i));
        ember::brightwork::BWRichAtlas* atlas = dynamic_cast<ember::brightwork::BWRichAtlas*>(child);
        if (!atlas || child->getGrid() || child->getVertexZ() != 0.0f || !atlas->getShaderProgram() ||
            (child->getChildren() && child->getChildren()->count() > 0)) {
            return false;
        }
        if (!atlas->isVisible()) {
            continue;
        }
        ember::EMTextureAtlas* quads = atlas->getTextureAtlas();
        if (!quads || quads->getTexture() != key) {
            return false;
        }
        // The program's colour is one uniform: the batch takes one colour.
        const ember::emRgb8& rgb = atlas->getDisplayedColor();
        // Packed as red, green, blue, alpha from the top byte down: 238, 238, 238, 255 becomes
        // 0xEEEEEEFF. DrawBatch unpacks it in the same order.
        const uint32_t color = uint32_t(rgb.r) << 24 | uint32_t(rgb.g) << 16 | uint32_t(rgb.b) << 8 |
                               atlas->getDisplayedOpacity();
        if (m_batchFirst && color != m_batchColor) {
            return false;
        }
        m_batchColor = color;
        if (!JoinBatch(atlas, Kind::kGlyphs, atlas->getBlendFunc())) {
            return false;
        }
        // Brings the glyph quads up to date before they are counted and copied below.
        atlas->updateAtlasValues();
        // The whole-pixel shift its own draw makes, under the matrix its visit gives it.
        ember::mkGLPushMatrix();
        ember::mkGLLoadIdentity();
        ember::mkGLMultMatrix(&part.modelView);
        label->transform();
        atlas->transform();
        const ember::EMCoord off = atlas->GetPixelOffset();
        ember::mkGLPopMatrix();
        // The shift is applied first, in the atlas's own space, then the atlas's transform, then
        // the label's way to the layer.
        const ember::EMAffine2D shift = ember::EMAffine2DMake(1, 0, 0, 1, off.x, off.y);
        const ember::EMAffine2D placed = ember::EMAffine2DConcat(
            shift, ember::EMAffine2DConcat(atlas->nodeToParentTransform(), toLayer));
        const uint32_t count = std::min(atlas->getQuadsToDraw(), quads->getTotalQuads());
        for (uint32_t q = 0; q < count; ++q) {
            Place(quads->getQuads()[q], placed);
        }
    }
    return true;
}

// The first node sets the state for the whole batch, and each later one must match it, because
// DrawBatch sets program, server state and blending once, from that node.
bool ViewDrawQueue::JoinBatch(ember::EMNode* node, Kind kind, const ember::emBlendPair& blend)
{
    if (!m_batchFirst) {
        m_batchFirst = node;
        m_batchKind = kind;
        m_batchBlend = blend;
        return true;
    }
    // A texture's sampling is set by a picture's draw and kept by a figure's: kinds stay apart.
    return kind == m_batchKind && node->getShaderProgram() == m_batchFirst->getShaderProgram() &&
           node->getGLServerState() == m_batchFirst->getGLServerState() && blend.src == m_batchBlend.src &&
           blend.dst == m_batchBlend.dst;
}

// Moves the four corners and leaves z, colours and texture coordinates as they are. A shift of
// (100, 50) takes a vertex at (10, 20) to (110, 70).
void ViewDrawQueue::Place(const ember::emVertexPCT_Quad& quad, const ember::EMAffine2D& t)
{
    ember::emVertexPCT_Quad placed = quad;
    for (ember::emVertexPCT* v : { &placed.tl, &placed.bl, &placed.tr, &placed.br }) {
        const float x = v->vertices.x;
        const float y = v->vertices.y;
        v->vertices.x = t.a * x + t.c * y + t.tx;
        v->vertices.y = t.b * x + t.d * y + t.ty;
    }
    m_batchQuads.push_back(placed);
}

// All or nothing: one part that cannot be batched sends the whole group to visits, which keeps the
// order within the group.
bool ViewDrawQueue::GatherBatch(Group& group)
{
    const size_t start = m_batchQuads.size();
    m_batchFirst = nullptr;
    m_batchExact = -1;
    m_batchColor = 0;
    for (uint32_t index : group.parts) {
        if (!AppendQuads(m_parts[index], group.key)) {
            // Drops the quads of the group's earlier parts, so that the next group's range starts
            // where this one's did.
            m_batchQuads.resize(start);
            return false;
        }
    }
    group.batched = true;
    // Ranges follow one another in the buffer: after a first batch of 3 quads, the next has start
    // 3.
    group.start = uint32_t(start);
    group.count = uint32_t(m_batchQuads.size() - start);
    group.first = m_batchFirst;
    group.kind = m_batchKind;
    group.blend = m_batchBlend;
    group.exact = m_batchExact;
    group.color = m_batchColor;
    return true;
}

bool ViewDrawQueue::StoreBatches()
{
    const uint32_t count = uint32_t(m_batchQuads.size());
    // Still a success: the batched groups hold only parts that draw nothing, and DrawBatch returns
    // early for them.
    if (count == 0) {
        return true;
    }
    if (!m_batch) {
        m_batch = new ember::EMTextureAtlas();
        if (!m_batch->initWithTexture(nullptr, count)) {
            m_batch->release();
            m_batch = nullptr;
            return false;
        }
    }
    // The buffer only grows, so a smaller frame reuses the largest one made so far.
    if (m_batch->getCapacity() < count && !m_batch->resizeCapacity(count)) {
        return false;
    }
    m_batch->removeAllQuads();
    // The copy bypasses the atlas's own count, so the count is cleared before and set after.
    std::memcpy(m_batch->getQuads(), m_batchQuads.data(), size_t(count) * sizeof(ember::emVertexPCT_Quad));
    m_batch->addTotalQuads(count);
    // Every group's quads go up with the first draw.
    m_batch->setDirty(true);
    return true;
}

// Needs a successful StoreBatches in the same Flush, and m_base as the one matrix all parts were
// added under.
void ViewDrawQueue::DrawBatch(const Group& group)
{
    // The parts' own visits leave their arrival order settled.
    for (uint32_t index : group.parts) {
        m_parts[index].node->setOrderOfArrival(0);
    }
    if (group.count == 0 || !group.first) {
        return;
    }
    // The cast holds here: a group with quads has had its key compared equal to a texture in
    // AppendQuads.
    ember::EMTexture2D* texture = static_cast<ember::EMTexture2D*>(const_cast<void*>(group.key));
    ember::mkGLPushMatrix();
    ember::mkGLLoadIdentity();
    ember::mkGLMultMatrix(&m_base);
    ember::emGLEnable(group.first->getGLServerState());
    ember::EMGLProgram* program = group.first->getShaderProgram();
    program->use();
    program->setBuiltinUniforms();
    ember::emGLBlendFunc(group.blend.src, group.blend.dst);
    if (group.kind == Kind::kGlyphs) {
        // Each byte becomes a share of 1, so 238 gives about 0.933.
        const float color[4] = { float(group.color >> 24) / 255.0f, float((group.color >> 16) & 0xFF) / 255.0f,
                                 float((group.color >> 8) & 0xFF) / 255.0f, float(group.color & 0xFF) / 255.0f };
        program->setUniformFloat4v(static_cast<ember::EMAtlasNode*>(group.first)->getColorUniform(), color, 1);
    }
    // Only pictures set exact; figures and glyphs leave the texture's sampling as it is.
    if (group.exact >= 0) {
        ember::emGLBindTexture2D(texture->getName());
        texture->setExactDraw(group.exact == 1);
    }
    m_batch->setTexture(texture);
    m_batch->drawNumberOfQuads(group.count, group.start);
    ember::mkGLPopMatrix();
}
