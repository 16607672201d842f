// The armature readers' fuzz driver: reads the bytes as one export file (JSON or XML), builds every
// armature the file registered, plays its first movement for a few frames and draws it, then drops
// every definition again. One headless surface lives for the whole run; the log goes to /dev/null.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMDataReaderHelper.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"

namespace armfuzz {

using namespace ember;
using namespace ember::extension;

inline int initialize()
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "armature fuzz: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

inline void run(const uint8_t* data, size_t size, bool xml)
{
    ArmatureLoadRecord record;
    record.fileName = xml ? "fuzz/skeleton.xml" : "fuzz/skeleton.ExportJson";
    record.directory = "fuzz/";
    EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
    manager->addRelativeData(record.fileName);
    const char* text = reinterpret_cast<const char*>(data);
    if (xml) {
        EMDataReaderHelper::addDataFromXML(text, size, &record);
    } else {
        EMDataReaderHelper::addDataFromJsonCache(text, size, &record);
    }
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    const std::vector<std::string> names = manager->getRelativeData(record.fileName)->armatures;
    for (const std::string& name : names) {
        EMArmature* armature = EMArmature::create(name.c_str());
        if (!armature) {
            continue;
        }
        armature->getAnimation()->playByIndex(0);
        for (int i = 0; i < 4; ++i) {
            armature->update(1.0f / 60.0f);
            armature->visit();
        }
        // Built again from the same data after drawing.
        armature->init(name.c_str());
        armature->update(1.0f / 60.0f);
        armature->visit();
    }
    pools->pop();
    EMArmatureDataManager::purge();
}

} // namespace armfuzz
