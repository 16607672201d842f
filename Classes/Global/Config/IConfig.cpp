/*
 * Loads a table's registered files, in turn through LoadSync or as queued reads through LoadAsync,
 * and hands each file's bytes to the table's own _ParseConfigFile. Names must be registered before
 * a load starts. Queued reads come back through the callback object to OnFileDataLoaded, which
 * counts them in m_loadedFiles and reports to the listener; LoadSync does neither. On both paths a
 * failed parse empties the table.
 */
#include "IConfig.h"

#include <cstring>

#include "BWLog.h"
#include "EMResourceManager.h"

using ember::EMResourceManager;
using ember::brightwork::BWXmlUtil;

IConfig::IConfig()
{
    m_asyncCallback = new GlobalAsyncCallback();
    m_asyncCallback->SetDelegate(this);
}

IConfig::~IConfig()
{
    // Must come before the release: queued reads may keep the callback alive, and it would
    // otherwise still point to this destroyed table.
    m_asyncCallback->SetDelegate(nullptr);
    EM_SAFE_RELEASE_NULL(m_asyncCallback);
}

void IConfig::OnFileDataLoaded(const char* path, unsigned char* data, int size)
{
    if (!path || path[0] == '\0') {
        return;
    }
    if (!data || size <= 0) {
        // The resource manager has logged the failed read.
        if (m_listener) {
            m_listener->OnConfigFileFailed(path);
        }
        return;
    }
    // The failed file is never counted and the count restarts, so this load cannot reach the
    // registered total: if the second of four files fails, the two after it bring the count to 2.
    if (!_ParseConfigFile(path, data, size)) {
        BW_LOG_ERROR("Config File %s Parse Fail!", path);
        _ClearConfigFileDatas();
        m_loaded = false;
        ClearLoadedFiles();
        if (m_listener) {
            m_listener->OnConfigFileFailed(path);
        }
        return;
    }
    m_loadedFiles.push_back(path);
    if (m_listener) {
        m_listener->OnConfigFileLoaded(static_cast<int>(m_loadedFiles.size()),
                                       static_cast<int>(m_registeredFiles.size()));
        // The listener is told before the list is cleared, so it can still read GetLoadedFiles.
        // Without a listener the list stays filled until the next LoadAsync or explicit clear.
        if (IsAllLoaded()) {
            m_listener->OnConfigLoadFinished();
            ClearLoadedFiles();
        }
    }
}

// A written value is quoted and a missing one is not, giving obj_id="0" or obj_id=(missing).
void IConfig::LogRefusedRecord(const char* path, int record, const char* keyName, const char* keyValue)
{
    BW_LOG_ERROR("Config File %s Record %d Refused: %s=%s%s%s", path ? path : "", record, keyName ? keyName : "",
                 keyValue ? "\"" : "", keyValue ? keyValue : "(missing)", keyValue ? "\"" : "");
}

void IConfig::LoadAsync()
{
    ClearLoadedFiles();
    // Reads of an earlier load still queued belong to a superseded load: their callback loses its
    // delegate, so they are dropped on arrival and never count; this load's reads get a new one.
    m_asyncCallback->SetDelegate(nullptr);
    EM_SAFE_RELEASE_NULL(m_asyncCallback);
    m_asyncCallback = new GlobalAsyncCallback();
    m_asyncCallback->SetDelegate(this);
    // With nothing registered the table keeps its data and the listener hears nothing.
    if (m_registeredFiles.empty()) {
        return;
    }
    ClearBeforeReload();
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (const std::string& name : m_registeredFiles) {
        resources->loadFileAsync(name.c_str(), m_asyncCallback,
                                 fileloaded_selector(GlobalAsyncCallback::OnFileDataLoaded));
    }
}

// Stops at the first file that cannot be read or parsed and empties the table, so rows from
// earlier files do not remain. An empty file list counts as success.
bool IConfig::LoadSync()
{
    if (m_registeredFiles.empty()) {
        return true;
    }
    ClearBeforeReload();
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (const std::string& name : m_registeredFiles) {
        unsigned char* data = nullptr;
        int size = 0;
        if (!resources->getFileData(name.c_str(), data, size)) {
            resources->releaseFileData(data);
            _ClearConfigFileDatas();
            m_loaded = false;
            return false;
        }
        bool parsed = _ParseConfigFile(name.c_str(), data, size);
        // Released only after parsing, since the XML is parsed in place in this buffer, and before
        // the result is tested, so both outcomes free it.
        resources->releaseFileData(data);
        if (!parsed) {
            BW_LOG_ERROR("Config File %s Parse Fail!", name.c_str());
            _ClearConfigFileDatas();
            m_loaded = false;
            return false;
        }
    }
    return true;
}

void IConfig::ClearBeforeReload()
{
    // The start-up tables are keyed: a second full load parses them on top of their data, and a key
    // already present keeps its first value. Every other table keeps lists of rows that a parse on
    // top would fill a second time (the dungeon's sections per kind, the tasks, the talents per
    // type): a load of such a table replaces what it holds.
    if (!m_loadAtStart) {
        _ClearConfigFileDatas();
    }
}

void IConfig::RegisterConfigFile(const char* name)
{
    if (!name || name[0] == '\0') {
        return;
    }
    m_registeredFiles.push_back(name);
}

void IConfig::ClearRegisteredFiles()
{
    m_registeredFiles.clear();
}

void IConfig::ClearLoadedFiles()
{
    m_loadedFiles.clear();
}

void IConfig::_ClearConfigFileDatas()
{
    BW_LOG_ERROR("You Must Override This Function : %s", "_ClearConfigFileDatas");
}

void IConfig::_RegisterConfigFiles()
{
    BW_LOG_ERROR("You Must Override This Function : %s", "_RegisterConfigFiles");
}

// Returns true, so a table without its own parser has its files counted as loaded, with only the
// log line as a sign.
bool IConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BW_LOG_ERROR("You Must Override This Function : %s", "_ParseConfigFile");
    return true;
}

bool IConfig::ParseXmlText(const char* path, const char* text, tinyxml2::XMLDocument* document)
{
    if (!path || !text) {
        return false;
    }
    return BWXmlUtil::ParseXml(document, text);
}

bool IConfig::ParseXmlData(const char* path, char* data, BWXmlUtil::Document* document)
{
    if (!path || !data) {
        return false;
    }
    return BWXmlUtil::ParseXml(document, data);
}

// The size only rules out an empty buffer; the parser receives the pointer alone, so the text must
// be zero-terminated.
const BWXmlUtil::Element* IConfig::ParseXmlRoot(const char* path, unsigned char* data, int size,
                                                BWXmlUtil::Document* document)
{
    if (!data || size <= 0) {
        return nullptr;
    }
    if (!ParseXmlData(path, reinterpret_cast<char*>(data), document)) {
        return nullptr;
    }
    return document->first_node();
}

const BWXmlUtil::Element* IConfig::FirstRecord(const char* path, const char* name, unsigned char* data, int size,
                                               BWXmlUtil::Document* document)
{
    if (!path || !name || std::strcmp(path, name) != 0) {
        return nullptr;
    }
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, document);
    if (!root) {
        return nullptr;
    }
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        // A virtual call, so it empties the derived table's rows.
        _ClearConfigFileDatas();
    }
    return record;
}

// Compares counts, not names, so each registered entry needs its own arrival.
bool IConfig::IsAllLoaded()
{
    return m_loadedFiles.size() == m_registeredFiles.size();
}

// Keeps the registered names, so the table can be loaded again without registering them anew.
void IConfig::Clear()
{
    _ClearConfigFileDatas();
    m_loaded = false;
}
