/*
 * Keeps a last-in, first-out list of view flags with their data objects, using manual reference
 * counts. A push takes one reference on the item, and the item holds one on its data. Either pop
 * hands the list's reference to the autorelease pool.
 */
#include "LumoVDataCacheEnt.h"

LumoVDataCacheItemEnt* LumoVDataCacheItemEnt::create(int viewFlag, ember::EMObject* cacheData)
{
    auto* item = new LumoVDataCacheItemEnt();
    item->m_viewFlag = viewFlag;
    item->setCacheData(cacheData);
    item->autorelease();
    return item;
}

LumoVDataCacheItemEnt::~LumoVDataCacheItemEnt()
{
    if (m_cacheData)
        m_cacheData->release();
}

void LumoVDataCacheItemEnt::setCacheData(ember::EMObject* data)
{
    // The new object is retained before the old one is released, so setting the same object again
    // cannot free it.
    if (data)
        data->retain();
    if (m_cacheData)
        m_cacheData->release();
    m_cacheData = data;
}

LumoVDataCacheEnt* LumoVDataCacheEnt::create()
{
    auto* stack = new LumoVDataCacheEnt();
    stack->autorelease();
    return stack;
}

LumoVDataCacheEnt::~LumoVDataCacheEnt()
{
    for (auto* item : m_items)
        item->release();
}

void LumoVDataCacheEnt::pushViewFlag(int viewFlag, ember::EMObject* data)
{
    pushViewCache(LumoVDataCacheItemEnt::create(viewFlag, data));
}

void LumoVDataCacheEnt::pushViewCache(LumoVDataCacheItemEnt* item)
{
    if (!item)
        return;
    if (m_items.capacity() == 0)
        m_items.reserve(10);
    item->retain();
    m_items.push_back(item);
}

LumoVDataCacheItemEnt* LumoVDataCacheEnt::popViewCache()
{
    if (m_items.empty())
        return nullptr;
    LumoVDataCacheItemEnt* item = m_items.back();
    m_items.pop_back();
    item->autorelease();
    return item;
}

LumoVDataCacheItemEnt* LumoVDataCacheEnt::pop2RootViewCache()
{
    if (m_items.empty())
        return nullptr;
    // After pushes of 1, 2 and 3, item 1 is returned, 2 and 3 are released.
    LumoVDataCacheItemEnt* root = m_items.front();
    root->autorelease();
    for (size_t i = 1; i < m_items.size(); ++i)
        m_items[i]->release();
    m_items.clear();
    return root;
}
