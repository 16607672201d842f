/*
 * Empties the registry on destruction, which destroys the processers it owns.
 */
#include "MessageProcesserManager.h"

MessageProcesserManager::~MessageProcesserManager()
{
    m_processers.clear();
}
