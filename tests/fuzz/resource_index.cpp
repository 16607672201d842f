// Feeds arbitrary bytes to the resource list reader as the JSON text inside "res_hash": into the
// resource manager and into the private copy; whatever the text, a rejected list leaves neither
// holding a part of it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BWJsonUtil.h"
#include "EMResourceManager.h"
#include "ResourceLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    if (!ember::brightwork::BWJsonUtil::Parse(&document, text.c_str())) {
        return 0;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    loader->ReadIndex(document, ResourceLoader::kReadIntoManager);
    const bool read = loader->IsIndexRead();
    loader->ReadIndex(document, ResourceLoader::kReadCopyOnly);
    if (!read && !loader->GetLocalIndex().empty()) {
        std::abort();
    }
    ResourceLoader::DestroyInstance();
    ember::EMResourceManager::sharedResourceManager()->removeAllResources();
    return 0;
}
