/*
 * Makes the operator of each screen kind on demand, keeps it by its number, and moves windows onto
 * the popup screen.
 */
#include "BWUIScreenOperator.h"

namespace ember {
namespace brightwork {

void BWUIPopupScreenOperator::AddWindow(BWUIWidget* window)
{
    if (!window) {
        return;
    }
    // Held across the move, since leaving the old parent may drop the last other reference.
    window->retain();
    if (BWUIWidget* parent = window->GetParentWidget()) {
        parent->removeChild(window, false);
    }
    if (m_screen) {
        m_screen->AddWidget(window);
    }
    window->release();
}

BWUIScreenOperatorManager::~BWUIScreenOperatorManager()
{
    for (auto& kv : m_operators) {
        delete kv.second;
    }
    m_operators.clear();
}

BWUIScreenOperator* BWUIScreenOperatorManager::GetOperator(int kind)
{
    auto it = m_operators.find(kind);
    if (it != m_operators.end() && it->second) {
        return it->second;
    }
    return CreateOperator(kind);
}

BWUIScreenOperator* BWUIScreenOperatorManager::CreateOperator(int kind)
{
    BWUIScreenOperator* op = nullptr;
    switch (kind) {
    case 1: op = new BWUIContainScreenOperator(); break;
    case 2: op = new BWUIGuideScreenOperator(); break;
    case 3: op = new BWUIHintScreenOperator(); break;
    case 4: op = new BWUIPopupScreenOperator(); break;
    case 5: op = new BWUIModalScreenOperator(); break;
    case 6: op = new BWUIDragScreenOperator(); break;
    // Returned before the map is touched, so an unknown kind leaves no null entry.
    default: return nullptr;
    }
    // A direct call replaces an existing operator, so pointers to the old one become invalid and
    // the new one starts unattached.
    delete m_operators[kind];
    m_operators[kind] = op;
    return op;
}

} // namespace brightwork
} // namespace ember
