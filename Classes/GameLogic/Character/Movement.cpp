#include "Movement.h"

#include <cmath>

#include "EMNode.h"
#include "GameMapManager.h"

void Movement::MoveTo(ember::EMNode* node, const ember::EMCoord& target, uint32_t speed)
{
    if (!node || target.equals(ember::EMCoordZero)) {
        return;
    }
    m_node = node;
    m_speed = speed;
    if (!m_target.equals(ember::EMCoordZero)) {
        if (m_delegate) {
            m_delegate->OnMoveRedirect(node, &target);
        }
    } else if (m_delegate) {
        m_delegate->OnMoveBegin(node);
    }
    m_target = target;
    m_duration = 0.0f;
    m_elapsed = 0.0f;
    const ember::EMCoord position = node->getPosition();
    if (position.equals(target)) {
        // A walk onto the node's own point: the target stays set, nothing moves or arrives.
        m_velocity = ember::EMCoordZero;
        return;
    }
    const double dx = static_cast<double>(target.x) - position.x;
    const double dy = static_cast<double>(target.y) - position.y;
    double duration = std::sqrt(dx * dx + dy * dy) / static_cast<double>(speed);
    if (duration < 0) {
        duration = 0;
    }
    m_duration = static_cast<float>(duration);
    // Speed 0 gives an endless walk without velocity.
    m_velocity = ember::EMCoord(static_cast<float>(dx / duration), static_cast<float>(dy / duration));
}

void Movement::Reset()
{
    m_duration = 0.0f;
    m_elapsed = 0.0f;
    m_velocity = ember::EMCoordZero;
    m_target = ember::EMCoordZero;
    m_speed = 0;
}

void Movement::Stop()
{
    ember::EMNode* node = m_node;
    Reset();
    m_node = nullptr;
    if (m_delegate) {
        m_delegate->OnMoveStopped(node);
    }
}

void Movement::Update(float dt)
{
    if (!(m_duration > 0.0f)) {
        return;
    }
    m_elapsed += dt;
    if (m_elapsed >= m_duration) {
        // Arrival without a last step: the node stays where the previous frame put it.
        // The node is forgotten before the report, so a walk the delegate starts from it stands.
        ember::EMNode* node = m_node;
        Reset();
        m_node = nullptr;
        if (m_delegate) {
            m_delegate->OnMoveArrived(node, &m_target);
        }
        return;
    }
    if (!m_node) {
        return;
    }
    ember::EMCoord p = m_node->getPosition();
    p.x += m_velocity.x * dt;
    p.y += m_velocity.y * dt;
    if (GameMapManager::HasInstance()) {
        GameMapManager::GetInstance()->ClampToMap(p);
    }
    m_node->setPosition(p);
    if (m_delegate) {
        m_delegate->OnMoving(m_node);
    }
}
