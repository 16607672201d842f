// Reads the resource list "res_hash" into the resource manager, which from then on finds every
// texture, layout, table and sound by name; creates the configuration tables and starts their
// loads, passing the progress on to the scene that shows it. The same reader fills a private copy
// of a list for the resource update: at start-up the local list, during an update the fetched one.
// Threads: the main thread, except LoadLocalIndexFrom, GetLocalIndex and ClearLocalIndex, which
// the update's check worker calls while the main thread leaves the loader alone.
#pragma once

#include <map>
#include <string>

#include "BWSingletonClass.h"
#include "EMPackage.h"
#include "EMResourceInfo.h"
#include "GameConfig.h"
#include "rapidjson/document.h"

class ResourceLoaderDelegate
{
public:
    virtual ~ResourceLoaderDelegate() = default;
    virtual void OnLoadProgress(unsigned loaded, unsigned total) = 0;
};

class ResourceLoader : public ember::brightwork::BWSingletonClass<ResourceLoader>, public GameConfigDelegate
{
public:
    // Resource name -> (language key, "global" for a language-neutral entry -> entry).
    typedef std::map<std::string, ember::EMResourceInfo> LanguageMap;
    typedef std::map<std::string, LanguageMap> LocalIndex;

    enum ReadMode
    {
        kReadIntoManager = 0,
        kReadCopyOnly = 1,
    };

    ResourceLoader() = default;
    ~ResourceLoader() override;
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // At once true after a call that created the tables; otherwise reads the list and creates the
    // tables (loading the start-up ones).
    bool Initialize();
    void ReadResourceIndex();
    void SetDelegate(ResourceLoaderDelegate* delegate) { m_delegate = delegate; }
    void LoadResources();
    void ReloadConfig();
    void ReloadResourceIndex();
    // A list's "Datas" into the manager (and the copy while it is kept) or into the copy only; one
    // bad entry drops the whole list. True when the list was read completely.
    bool ReadIndex(const rapidjson::Value& document, ReadMode mode);
    bool ParseEntry(const char* name, const rapidjson::Value& value, ember::EMResourceInfo& info);
    // The first entry of a name and language wins; a null or empty language is "global".
    bool AddToLocalIndex(const char* name, const char* language, const ember::EMResourceInfo& info);
    const LanguageMap* FindLocal(const char* name) const;
    const LocalIndex& GetLocalIndex() const { return m_localIndex; }
    void ClearLocalIndex() { m_localIndex.clear(); }
    // The list of a sub-folder of the resource folders into the copy only ("temp/" during updates).
    // The list carries no digest of its own: true only when it read completely (header, inflate,
    // JSON and every entry valid). With a limit, a list of more entries (name and language pairs)
    // is refused before any is copied.
    bool LoadLocalIndexFrom(const char* folder, size_t entryLimit = 0);
    static size_t CountEntries(const rapidjson::Value& document);
    ember::EMResHashHeader GetListHeader() const { return m_listHeader; }

    void OnConfigLoadProgress(int loaded, int total) override;

    bool IsIndexRead() const { return m_indexRead; }
    bool IsConfigCreated() const { return m_configCreated; }
    bool IsConfigLoaded() const { return m_configLoaded; }

private:
    // Reads and parses a list; the text is freed here. False when it cannot be read or parsed.
    bool ReadList(const char* folder, ember::EMResHashHeader* header);
    void DropDocument();

    rapidjson::Document m_document;
    ResourceLoaderDelegate* m_delegate = nullptr;
    bool m_configCreated = false;
    bool m_indexRead = false;
    bool m_configLoaded = false;
    ember::EMResHashHeader m_listHeader;
    bool m_keepCopy = true;
    LocalIndex m_localIndex;
};
