/*
 * Ties a character's view to its movement. MoveTo starts the run motion and the walk, Update
 * advances both, and the movement reports back through OnMoving, OnMoveArrived and OnMoveStopped,
 * which keep the drawing order right and return the view to idle. m_moving is the shared switch:
 * Update leaves the movement alone while it is false.
 */
#include "Character.h"

#include "BWBundle.h"
#include "CharacterView.h"
#include "GameConfig.h"
#include "GameMapManager.h"
#include "HeroConfig.h"

Character::Character()
{
    m_movement.SetDelegate(this);
}

Character::~Character()
{
    if (m_inspectBundle) {
        m_inspectBundle->release();
        m_inspectBundle = nullptr;
    }
    // Detached before the view goes, so the movement can't call back into a character being
    // destroyed.
    m_movement.SetDelegate(nullptr);
    if (m_view) {
        m_view->removeFromParentAndCleanup(true);
        m_view->release();
        m_view = nullptr;
    }
}

void Character::SetView(CharacterView* view)
{
    // Retained before the old one is released, so setting the same view again can't destroy it.
    if (view) {
        view->retain();
    }
    if (m_view) {
        m_view->release();
    }
    m_view = view;
}

ember::EMCoord Character::GetPosition() const
{
    return m_view ? m_view->getPosition() : ember::EMCoordZero;
}

MapCell Character::GetCell() const
{
    return GameMapManager::GetInstance()->PointToCell(GetPosition());
}

// Playing an attack or hit motion blocks a new walk or attack; a character without a view is never
// busy.
bool Character::IsBusy()
{
    return m_view && (m_view->IsPlayingMotion("attack0") || m_view->IsPlayingMotion("attack1") ||
                      m_view->IsPlayingMotion("hit"));
}

void Character::StopMove()
{
    if (m_moving) {
        m_movement.Stop();
    }
}

void Character::ApplyHeroSpeed(uint32_t viewId)
{
    if (!GameConfig::HasInstance()) {
        return;
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    const HeroRow* row = heroes ? heroes->FindHeroByViewId(viewId) : nullptr;
    // Without a row the present speed stays, 400 unless it was set before.
    if (row) {
        SetMoveSpeed(row->walk_speed);
    }
}

void Character::PrefetchView() const
{
    if (m_view) {
        m_view->PrefetchLoop();
    }
}

void Character::Update(float dt)
{
    if (m_view) {
        m_view->_ProcessLoop(dt);
    }
    // A walk is started only by MoveTo, which sets the flag, and its end or stop clears it: the
    // movement of a character at rest has nothing to advance.
    if (m_moving) {
        m_movement.Update(dt);
    }
}

void Character::MoveTo(const ember::EMCoord& target, ember::brightwork::BWBundle* bundle)
{
    if (IsBusy() || GetPosition().equals(target) || !m_view) {
        return;
    }
    m_view->Update(*DirectionUtil::GetDirectionByPoints(m_view->getPosition(), target), "run");
    // Retain comes before release here too, as the same bundle may be passed twice. A null bundle
    // drops the one kept from the last walk.
    if (bundle) {
        bundle->retain();
    }
    if (m_inspectBundle) {
        m_inspectBundle->release();
    }
    m_inspectBundle = bundle;
    OnMoveTarget(GameMapManager::GetInstance()->PointToCell(target));
    // Set before the movement starts, so that an end reported from inside that call isn't
    // overwritten with true.
    m_moving = true;
    m_movement.MoveTo(m_view, target, m_moveSpeed);
}

void Character::OnMoving(ember::EMNode* node)
{
    // The drawing order follows the position, so it is renewed as the view moves.
    if (node && node == m_view && GameMapManager::HasInstance()) {
        m_view->setZOrder(GameMapManager::GetInstance()->GetZOrder(node->getPosition()));
    }
}

void Character::OnMoveArrived(ember::EMNode*, const ember::EMCoord*)
{
    m_moving = false;
    if (m_view) {
        m_view->ReturnToIdle();
    }
}

void Character::OnMoveStopped(ember::EMNode*)
{
    m_moving = false;
    if (m_view) {
        m_view->ReturnToIdle();
    }
}

void Character::SetCell(const MapCell& cell)
{
    if (!m_view || !GameMapManager::HasInstance()) {
        return;
    }
    GameMapManager* map = GameMapManager::GetInstance();
    const ember::EMCoord p = map->CellToPoint(cell);
    m_view->setZOrder(map->GetZOrder(p));
    m_view->setPosition(p);
}

void Character::OnArmaturesReleased()
{
    if (m_view) {
        m_view->OnArmaturesReleased();
    }
}

void Character::PlayHit()
{
    // There is no busy test: a hit interrupts an attack as well as a walk.
    StopMove();
    if (m_view) {
        m_view->Update("hit");
    }
}

void Character::PlayAttack(uint32_t kind)
{
    if (IsBusy() || kind == 0) {
        return;
    }
    StopMove();
    if (m_view) {
        // Kind 0 was refused above, 1 plays attack0 and higher kinds play attack1.
        m_view->Update(kind == 1 ? "attack0" : "attack1");
    }
}

void Character::FaceAndAttack(uint32_t kind, uint32_t degree)
{
    // Tested here as well as in PlayAttack, or a busy character would turn without attacking.
    if (IsBusy() || kind == 0) {
        return;
    }
    StopMove();
    if (m_view) {
        m_view->SetFacing(*DirectionUtil::GetDirectionInfo(degree));
    }
    PlayAttack(kind);
}
