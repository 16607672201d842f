#include "ViewDrawQueue.h"

#include <algorithm>
#include <cmath>

#include "EMNode.h"
#include "EMTextureAtlas.h"
#include "matrix.h"

bool ViewDrawQueue::Add(ember::EMNode* part, const ember::mkMat4& modelView, const void* key,
                        const ember::EMBounds& box)
{
    ember::mkMat4 projection;
    ember::mkGLGetMatrix(ember::MK_GL_PROJECTION, &projection);
    ember::mkMat4 mvp;
    ember::mkMat4Multiply(&mvp, &projection, &modelView);
    const float* m = mvp.mat;
    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    const float xs[2] = { box.getMinX(), box.getMaxX() };
    const float ys[2] = { box.getMinY(), box.getMaxY() };
    for (float x : xs) {
        for (float y : ys) {
            const float w = m[3] * x + m[7] * y + m[15];
            if (std::fabs(w - 1.0f) > 1e-3f) {
                return false;
            }
            const float cx = m[0] * x + m[4] * y + m[12];
            const float cy = m[1] * x + m[5] * y + m[13];
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minY = std::min(minY, cy);
            maxY = std::max(maxY, cy);
        }
    }
    if (maxX <= -1.0f || minX >= 1.0f || maxY <= -1.0f || minY >= 1.0f) {
        // Wholly off the window: its draw would change no pixel.
        return true;
    }
    if (m_cellGroup.empty()) {
        m_cellGroup.assign(size_t(kCells) * kCells, -1);
    }
    // Cells a little wider than the box on each side: a pixel the box only touches is counted in.
    auto cell = [](float clip) { return std::clamp(int(std::floor((clip + 1.0f) * 0.5f * kCells)), 0, kCells - 1); };
    const int x0 = cell(minX), x1 = cell(maxX), y0 = cell(minY), y1 = cell(maxY);
    int32_t after = -1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            after = std::max(after, m_cellGroup[size_t(y) * kCells + size_t(x)]);
        }
    }
    int32_t group = -1;
    if (key) {
        const auto found = m_lastGroupOfKey.find(key);
        if (found != m_lastGroupOfKey.end() && found->second >= after) {
            group = found->second;
        }
    }
    if (group < 0) {
        group = int32_t(m_groups.size());
        m_groups.push_back(Group{ key, {} });
        if (key) {
            m_lastGroupOfKey[key] = group;
        }
    }
    m_groups[size_t(group)].parts.push_back(uint32_t(m_parts.size()));
    m_parts.push_back(Part{ part, modelView });
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int32_t& last = m_cellGroup[size_t(y) * kCells + size_t(x)];
            last = std::max(last, group);
        }
    }
    return true;
}

bool ViewDrawQueue::Accepts(const ember::mkMat4& modelView)
{
    ember::mkMat4 projection;
    ember::mkGLGetMatrix(ember::MK_GL_PROJECTION, &projection);
    ember::mkMat4 mvp;
    ember::mkMat4Multiply(&mvp, &projection, &modelView);
    // w = m3 x + m7 y + m15 is 1 everywhere only when it does not vary.
    return std::fabs(mvp.mat[3]) < 1e-6f && std::fabs(mvp.mat[7]) < 1e-6f && std::fabs(mvp.mat[15] - 1.0f) < 1e-3f;
}

void ViewDrawQueue::Flush()
{
    if (m_parts.empty()) {
        return;
    }
    ember::mkGLMatrixMode(ember::MK_GL_MODELVIEW);
    for (const Group& group : m_groups) {
        for (uint32_t index : group.parts) {
            const Part& part = m_parts[index];
            ember::mkGLPushMatrix();
            ember::mkGLLoadIdentity();
            ember::mkGLMultMatrix(&part.modelView);
            part.node->visit();
            ember::mkGLPopMatrix();
        }
    }
    m_parts.clear();
    m_groups.clear();
    m_lastGroupOfKey.clear();
    std::fill(m_cellGroup.begin(), m_cellGroup.end(), -1);
}
