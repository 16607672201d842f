// Base of every configuration table: the files a table reads, their synchronous and asynchronous
// loading through the resource manager, and the XML parsing every table shares. GameConfig creates
// and owns the tables. Main thread only: asynchronous reads run on the file loader thread but
// complete here, one at a time.
#pragma once

#include <string>
#include <vector>

#include "BWXmlUtil.h"
#include "EMObject.h"
#include "GlobalAsyncCallback.h"

class ConfigFileDelegate
{
public:
    virtual void OnConfigFileLoaded(int tableLoadedCount, int tableRegisteredCount) = 0;
    virtual void OnConfigLoadFinished() = 0;
    // A file of an asynchronous load that will never count: it failed to parse, or arrived
    // without data. Lets the loading screen stop waiting for a total it cannot reach.
    virtual void OnConfigFileFailed(const char* path) = 0;

protected:
    ~ConfigFileDelegate() = default;
};

class IConfig : public ember::EMObject, public AsyncCallbackDelegate
{
public:
    IConfig();
    ~IConfig() override;

    // One asynchronous read has completed; also the AsyncCallbackDelegate completion.
    void OnFileDataLoaded(const char* path, unsigned char* data, int size) override;
    virtual void LoadAsync();
    virtual bool LoadSync();
    virtual void RegisterConfigFile(const char* name);
    virtual void ClearRegisteredFiles();
    virtual void ClearLoadedFiles();
    virtual void _ClearConfigFileDatas();
    virtual void _RegisterConfigFiles();
    virtual bool _ParseConfigFile(const char* path, unsigned char* data, int size);
    // tinyxml2 parse of a copy of the text.
    virtual bool ParseXmlText(const char* path, const char* text, tinyxml2::XMLDocument* document);
    // RapidXML parse in place: the data must stay alive, unchanged, while the document is read.
    virtual bool ParseXmlData(const char* path, char* data, ember::brightwork::BWXmlUtil::Document* document);
    // The root of a table file's bytes, parsed in place into `document` as ParseXmlData does; null
    // when there are no bytes, the XML is bad or it has no root.
    const ember::brightwork::BWXmlUtil::Element* ParseXmlRoot(const char* path, unsigned char* data, int size,
                                                             ember::brightwork::BWXmlUtil::Document* document);
    // The first record of a single-file keyed table: the root's first child, parsed in place as
    // ParseXmlRoot does. Null for another file name, bad XML or no root (nothing cleared), and for
    // a root without records, which empties the table first.
    const ember::brightwork::BWXmlUtil::Element* FirstRecord(const char* path, const char* name, unsigned char* data,
                                                             int size, ember::brightwork::BWXmlUtil::Document* document);
    virtual bool IsAllLoaded();
    // One refused record of a table file, as an error line: the file, the record's 1-based number
    // among the root's children (the in-place parse keeps no line numbers) and the key attribute
    // with its text as written (null: missing).
    static void LogRefusedRecord(const char* path, int record, const char* keyName, const char* keyValue);

    void SetConfigFileDelegate(ConfigFileDelegate* listener) { m_listener = listener; }
    void Clear();
    bool IsLoadAtStart() const { return m_loadAtStart; }
    bool IsLoaded() const { return m_loaded; }
    int GetConfigFileCount() const { return static_cast<int>(m_registeredFiles.size()); }
    const std::vector<std::string>& GetRegisteredFiles() const { return m_registeredFiles; }
    const std::vector<std::string>& GetLoadedFiles() const { return m_loadedFiles; }

protected:
    // Empties a table that is not a start-up one before its files are read again.
    void ClearBeforeReload();

    std::vector<std::string> m_registeredFiles;
    std::vector<std::string> m_loadedFiles;
    ConfigFileDelegate* m_listener = nullptr;
    // Reads queued in the file loader retain this target; the destructor and each new asynchronous
    // load unhook it before letting go, so a read that completes after the table is gone, or after
    // a later load began, finds no delegate and is dropped.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    bool m_loaded = false;
    bool m_loadAtStart = false;
};
