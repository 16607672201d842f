// The ground of the armature reader tests: the resource catalogue with the armature caches purged
// after each case, and a load of one file's text through the data manager.
#pragma once

#include "../../ember/resource/ResourceFixture.h"

#include "EMArmatureDataManager.h"
#include "EMSpriteFrameCache.h"

#include <string>
#include <vector>

namespace armtest {

inline std::vector<unsigned char> bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

class ArmatureDataFixture : public restest::ResourceFixture
{
protected:
    void TearDown() override
    {
        ember::extension::EMArmatureDataManager::purge();
        ember::EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceFixture::TearDown();
    }

    ember::extension::EMArmatureDataManager* manager()
    {
        return ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    }

    void load(const std::string& path, const std::string& text)
    {
        addFile(path, bytes(text));
        manager()->addArmatureFileInfo(path);
    }
};

} // namespace armtest
