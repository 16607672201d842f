// The account view controller's back stack: which view to return to, with the object that view
// needs (retained while on the stack). Main thread only.
#pragma once

#include <vector>

#include "EMObject.h"

class LumoVDataCacheItemEnt : public ember::EMObject
{
public:
    static LumoVDataCacheItemEnt* create(int viewFlag, ember::EMObject* cacheData);
    ~LumoVDataCacheItemEnt() override;

    int viewFlag() const { return m_viewFlag; }
    void setViewFlag(int flag) { m_viewFlag = flag; }
    ember::EMObject* cacheData() const { return m_cacheData; }
    void setCacheData(ember::EMObject* data);

private:
    LumoVDataCacheItemEnt() = default;
    int m_viewFlag = 0;
    ember::EMObject* m_cacheData = nullptr;
};

class LumoVDataCacheEnt : public ember::EMObject
{
public:
    static LumoVDataCacheEnt* create();
    ~LumoVDataCacheEnt() override;

    void pushViewFlag(int viewFlag, ember::EMObject* data);
    void pushViewCache(LumoVDataCacheItemEnt* item);
    // The last item (autoreleased), or null when empty.
    LumoVDataCacheItemEnt* popViewCache();
    // The first item (autoreleased), emptying the stack; null when empty.
    LumoVDataCacheItemEnt* pop2RootViewCache();
    size_t count() const { return m_items.size(); }

private:
    LumoVDataCacheEnt() = default;
    std::vector<LumoVDataCacheItemEnt*> m_items;
};
