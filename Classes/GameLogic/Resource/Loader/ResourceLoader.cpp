/*
 * Turns a resource list into name lookups and drives the loading of the configuration tables.
 * ReadList parses a list into m_document, ReadIndex checks and copies its entries into the
 * resource manager, the local index or both, and DropDocument then frees the parsed text.
 * Initialize has to come first: it registers this object for table progress, reads the list and
 * creates the tables. LoadResources refuses to start until the list was read, and
 * OnConfigLoadProgress raises m_configLoaded at the end. LoadLocalIndexFrom takes the same path
 * for another folder without adding entries to the manager.
 */
#include "ResourceLoader.h"

#include "BWJsonUtil.h"
#include "BWLog.h"
#include "EMResourceManager.h"
#include "GuideTableCheck.h"
#include "UpdatePaths.h"

#include <cstring>

using ember::EMResourceInfo;
using ember::EMResourceManager;
using ember::brightwork::BWJsonUtil;

namespace {

const char* const kFallbackTexture = "missing_texture.png";

} // namespace

ResourceLoader::~ResourceLoader()
{
    // GameConfig holds a plain pointer to this object, so it is cleared before the loader goes,
    // and only where the instance still exists.
    if (GameConfig::HasInstance()) {
        GameConfig::GetInstance()->SetDelegate(nullptr);
    }
}

bool ResourceLoader::Initialize()
{
    // A failed Create leaves the flag down, so a later call tries again; a list already read is
    // not read twice.
    if (m_configCreated) {
        return true;
    }
    GameConfig* configs = GameConfig::GetInstance();
    // Registered before Create, so progress reported from then on reaches OnConfigLoadProgress.
    configs->SetDelegate(this);
    ReadResourceIndex();
    // Create runs even when the list could not be read: the result speaks for the tables alone,
    // IsIndexRead for the list.
    m_configCreated = configs->Create();
    return m_configCreated;
}

bool ResourceLoader::ReadList(const char* folder, ember::EMResHashHeader* header)
{
    // Read into a local first, so the caller's header keeps its old value when the list cannot be
    // read. It is replaced before the parse, though, and so also for a text that is no valid JSON.
    ember::EMResHashHeader read;
    unsigned char* text = nullptr;
    int32_t size = 0;
    if (!ember::EMResHashRead(read, text, size, folder)) {
        return false;
    }
    if (header) {
        *header = read;
    }
    const bool parsed = BWJsonUtil::Parse(&m_document, reinterpret_cast<const char*>(text)) &&
                        !m_document.HasParseError();
    ember::EMPackageFreeBuffer(text);
    return parsed;
}

void ResourceLoader::DropDocument()
{
    // The entries were copied out: the parsed text is of no more use, and a list's is large.
    rapidjson::Document().Swap(m_document);
}

void ResourceLoader::ReadResourceIndex()
{
    if (m_indexRead) {
        return;
    }
    if (ReadList(nullptr, &m_listHeader)) {
        // A failure leaves m_indexRead down, and the next call reads the list again.
        ReadIndex(m_document, kReadIntoManager);
    }
    DropDocument();
}

void ResourceLoader::LoadResources()
{
    if (m_configLoaded) {
        return;
    }
    if (m_indexRead) {
        GameConfig::GetInstance()->LoadAllAsync();
        return;
    }
    BW_LOG_ERROR("Initialize Resource First.");
}

void ResourceLoader::ReloadConfig()
{
    // Lowered first: LoadResources below returns at once while it is up. OnConfigLoadProgress
    // raises it again when the last table is in.
    m_configLoaded = false;
    GameConfig* configs = GameConfig::GetInstance();
    if (configs->IsCreated()) {
        configs->ReloadAllAsync();
    } else {
        LoadResources();
    }
}

void ResourceLoader::ReloadResourceIndex()
{
    // The flag must fall before the read, which does nothing while it is up. The manager is
    // emptied first, so names missing from the new list do not linger; if the read fails it stays
    // empty.
    m_indexRead = false;
    EMResourceManager::sharedResourceManager()->removeAllResources();
    ReadResourceIndex();
}

bool ResourceLoader::ReadIndex(const rapidjson::Value& document, ReadMode mode)
{
    if (!document.IsObject() || !document.HasMember("Datas")) {
        return false;
    }
    const rapidjson::Value& datas = document["Datas"];
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    // A document without "Datas" returned above with nothing touched, while "Datas" of a wrong
    // type goes through the rejection below.
    bool failed = !datas.IsObject();
    if (!failed) {
        for (auto member = datas.MemberBegin(); member != datas.MemberEnd() && !failed; ++member) {
            const char* name = member->name.GetString();
            const rapidjson::Value& value = member->value;
            // An entry with "Langs" holds one record per language: "a.png" with "en" and "de"
            // gives two entries under one name. Without "Langs" the value itself is the record.
            const bool perLanguage = value.IsObject() && value.HasMember("Langs");
            if (perLanguage) {
                const rapidjson::Value& langs = value["Langs"];
                if (!langs.IsObject()) {
                    failed = true;
                    break;
                }
                for (auto lang = langs.MemberBegin(); lang != langs.MemberEnd(); ++lang) {
                    EMResourceInfo info;
                    const char* key = lang->name.GetString();
                    if (!ParseEntry(name, lang->value, info)) {
                        failed = true;
                        // Leaves the inner loop only; the outer one stops on its !failed
                        // condition.
                        break;
                    }
                    if (mode == kReadIntoManager) {
                        manager->addResource(name, key, info);
                    }
                    if (mode == kReadCopyOnly || m_keepCopy) {
                        AddToLocalIndex(name, key, info);
                    }
                }
            } else {
                EMResourceInfo info;
                if (!ParseEntry(name, value, info)) {
                    failed = true;
                    break;
                }
                if (mode == kReadIntoManager) {
                    manager->addResource(name, nullptr, info);
                }
                if (mode == kReadCopyOnly || m_keepCopy) {
                    AddToLocalIndex(name, nullptr, info);
                }
            }
        }
    }
    if (failed) {
        // One bad entry rejects the list: nothing of it stays.
        // The copy kept beside the manager came from this same list, so it goes too.
        if (mode == kReadCopyOnly || m_keepCopy) {
            m_localIndex.clear();
        }
        if (mode == kReadIntoManager) {
            // Empties the whole manager, including what it held before this call.
            manager->removeAllResources();
        }
        BW_LOG_ERROR("Resource List Rejected.");
        return false;
    }
    manager->setFallbackTextureName(kFallbackTexture);
    m_indexRead = true;
    // Falls with the first complete read, so later reads into the manager leave the local index
    // alone. A rejected list leaves it as it was.
    m_keepCopy = false;
    return true;
}

bool ResourceLoader::ParseEntry(const char* name, const rapidjson::Value& value, EMResourceInfo& info)
{
    if (!name || !*name) {
        return false;
    }
    // Reset first, so no field of an earlier entry survives in a reused info.
    info = EMResourceInfo();
    const char* hash = BWJsonUtil::GetString(value, "Hash", nullptr);
    const char* src = BWJsonUtil::GetString(value, "Src", nullptr);
    const char* dst = BWJsonUtil::GetString(value, "Dst", nullptr);
    // Sizes past 2^31 - 1 are real packages: read as 64 bits.
    int64_t size = 0;
    // A missing, non-integer or too large "Size" leaves 0, which refuses the entry below.
    if (value.IsObject() && value.HasMember("Size") && value["Size"].IsInt64()) {
        size = value["Size"].GetInt64();
    }
    // The update writes "Dst" under the resource root and downloads until "Size" matches: a path
    // that leaves the root or names the update's own files, or a size that can never match, refuses
    // the entry (and so the list).
    if (!hash || !*hash || !src || !*src || !dst || !updatepath::IsEntryPath(dst) || size <= 0) {
        return false;
    }
    info.name = name;
    info.hash = hash;
    // No separator is added: "img/" and "a.png" give "img/a.png", so "Src" has to bring its own
    // slash.
    info.sourcePath = std::string(src) + name;
    info.package = dst;
    info.size = static_cast<uint64_t>(size);
    return true;
}

bool ResourceLoader::AddToLocalIndex(const char* name, const char* language, const EMResourceInfo& info)
{
    if (!name || !*name) {
        return false;
    }
    const char* key = language && *language ? language : ember::kEMResourceGlobalKey;
    LanguageMap& languages = m_localIndex[name];
    // emplace keeps an existing entry and returns false; ReadIndex ignores that, so a repeated key
    // does not reject the list.
    return languages.emplace(key, info).second;
}

// The pointer leads into m_localIndex and is valid only until that index is cleared or loaded
// anew.
const ResourceLoader::LanguageMap* ResourceLoader::FindLocal(const char* name) const
{
    if (!name || !*name || m_localIndex.empty()) {
        return nullptr;
    }
    auto it = m_localIndex.find(name);
    return it == m_localIndex.end() ? nullptr : &it->second;
}

// Counts as ReadIndex would copy: two plain names and one with three languages make 5.
size_t ResourceLoader::CountEntries(const rapidjson::Value& document)
{
    if (!document.IsObject() || !document.HasMember("Datas") || !document["Datas"].IsObject()) {
        return 0;
    }
    size_t count = 0;
    const rapidjson::Value& datas = document["Datas"];
    for (auto member = datas.MemberBegin(); member != datas.MemberEnd(); ++member) {
        const rapidjson::Value& value = member->value;
        if (value.IsObject() && value.HasMember("Langs") && value["Langs"].IsObject()) {
            count += value["Langs"].MemberCount();
        } else {
            count += 1;
        }
    }
    return count;
}

bool ResourceLoader::LoadLocalIndexFrom(const char* folder, size_t entryLimit)
{
    // Cleared first, so a refused or unreadable list leaves an empty index, not the previous one.
    m_localIndex.clear();
    bool read = ReadList(folder, nullptr);
    if (read && entryLimit > 0 && CountEntries(m_document) > entryLimit) {
        // Counted on the parsed text, before a copy of every entry is made.
        BW_LOG_ERROR("Resource list of more than %zu entries refused.", entryLimit);
        read = false;
    }
    read = read && ReadIndex(m_document, kReadCopyOnly);
    DropDocument();
    return read;
}

void ResourceLoader::OnConfigLoadProgress(int loaded, int total)
{
    if (loaded == total) {
        // Raised before the delegate is called, so IsConfigLoaded is already true inside its last
        // OnLoadProgress.
        m_configLoaded = true;
        // A guide step or line the screens start but the tables lack shows as a log line here.
        GuideTableCheck::Run();
    }
    if (m_delegate) {
        m_delegate->OnLoadProgress(static_cast<unsigned>(loaded), static_cast<unsigned>(total));
    }
}
