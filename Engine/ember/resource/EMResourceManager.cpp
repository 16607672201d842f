/*
 * Resolves resource names to catalogue entries and turns those entries into raw bytes or textures,
 * beside a sorted table of texts by id. A texture request passes through the texture cache, the
 * catalogue, the file read and a decoder picked by the name's suffix, then is cached under its
 * name; a failure ends in one try of the fallback name. Background requests are handed to two
 * loaders whose workers come back into the same lookups, so catalogue and language must stay
 * unchanged while they run. The PVR steps are separate functions so a worker can parse while the
 * GL upload waits for the main thread.
 */
#include "EMResourceManager.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <tuple>
#include <typeinfo>

#include "EMCommon.h"
#include "EMFileUtils.h"
#include "EMImage.h"
#include "EMInflate.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "EMTexturePVR.h"

NS_EM_BEGIN

namespace {

EMResourceManager* s_sharedResourceManager = nullptr;

// The position is the language index, so setLanguage(4) selects "jpn". The list must hold
// kEMLanguageCount keys: a shorter one would end in null pointers, which setLanguage would assign
// to a std::string.
const char* const kLanguageKeys[kEMLanguageCount] = {
    "chs", "cht", "eng", "enu", "jpn", "kor", "tha", "ara", "dan", "deu", "esp", "fin", "fra", "frc",
    "ita", "nld", "nor", "plk", "ptb", "ptg", "esn", "rus", "sve", "csy", "trk", "ell", "heb",
};

bool hasSuffix(const char* text, const char* suffix)
{
    return EMFileUtils::sharedFileUtils()->hasSuffix(text, suffix);
}

bool isImageName(const char* name)
{
    return hasSuffix(name, ".jpg") || hasSuffix(name, ".jpeg") || hasSuffix(name, ".png");
}

bool isPVRName(const char* name)
{
    return hasSuffix(name, ".pvr") || hasSuffix(name, ".pvr.emz") || hasSuffix(name, ".pvr.gz");
}

} // namespace

EMResourceManager::EMResourceManager() : m_textureLoader(this), m_fileLoader(this)
{
    // The index starts at -1, so this call is not skipped as "already set" and the key is filled
    // in.
    setLanguage(0);
}

// Members go in reverse order: the file loader first, then the texture loader (each stops its
// worker), then the texts and maps the workers read.
EMResourceManager::~EMResourceManager() {}

uint32_t EMResourceManager::getClassTypeInfo()
{
    // A function-local static: its first computation is safe against concurrent callers.
    static const uint32_t id = emHashTypeName(typeid(EMResourceManager).name());
    return id;
}

EMResourceManager* EMResourceManager::sharedResourceManager()
{
    if (!s_sharedResourceManager) {
        s_sharedResourceManager = new EMResourceManager();
    }
    return s_sharedResourceManager;
}

void EMResourceManager::purgeSharedManager()
{
    EM_SAFE_DELETE(s_sharedResourceManager);
}

const char* EMResourceManager::languageKeyForIndex(unsigned int index)
{
    return index < kEMLanguageCount ? kLanguageKeys[index] : nullptr;
}

void EMResourceManager::setLanguage(unsigned int index)
{
    // An index past the table leaves the current language in place.
    if (index >= kEMLanguageCount || int(index) == m_languageIndex) {
        return;
    }
    m_languageIndex = int(index);
    m_languageKey = kLanguageKeys[index];
}

bool EMResourceManager::addResource(const char* name, const char* languageKey, const EMResourceInfo& info)
{
    // Both refusals come before the catalogue is indexed by name, because that indexing creates an
    // entry even when nothing is then stored in it. An empty language key is refused since
    // findLanguage never answers for one.
    if (!name || !*name) {
        return false;
    }
    if (languageKey && !*languageKey) {
        return false;
    }
    const char* key = languageKey ? languageKey : kEMResourceGlobalKey;
    std::map<std::string, EMResourceInfo>& languages = m_catalogue[name].languages();
    // The first entry for a name and language wins; a duplicate answers false and changes nothing,
    // so pointers already handed out by findResource keep their content.
    return languages.emplace(key, info).second;
}

const EMResourceInfo* EMResourceManager::findResource(const char* name) const
{
    // The global entry has priority: a name stored under both "global" and "jpn" gives the global
    // one even when the language is "jpn". The language entry counts only where no global one
    // exists.
    const EMResourceInfo* info = findResource(name, nullptr);
    if (!info) {
        info = findResource(name, m_languageKey.c_str());
    }
    return info;
}

const EMResourceInfo* EMResourceManager::findResource(const char* name, const char* languageKey) const
{
    const EMMultiLanguageResource* languages = findLanguages(name);
    if (!languages || languages->languages().empty()) {
        return nullptr;
    }
    // An exact lookup: a null key means the global entry, and a language without an entry gives
    // null with no second try.
    return languages->findLanguage(languageKey ? languageKey : kEMResourceGlobalKey);
}

const EMMultiLanguageResource* EMResourceManager::findLanguages(const char* name) const
{
    if (!name || !*name || m_catalogue.empty()) {
        return nullptr;
    }
    auto it = m_catalogue.find(name);
    return it == m_catalogue.end() ? nullptr : &it->second;
}

void EMResourceManager::removeAllResources()
{
    // Every pointer returned by findResource or findLanguages dangles after this.
    m_catalogue.clear();
}

bool EMResourceManager::addString(const char* key, const char* text)
{
    if (!key || !*key) {
        return false;
    }
    // One search, none for an id past the last (the language table is sorted by id).
    const std::string_view id(key);
    auto at = m_strings.end();
    // With ids "1" and "3" stored, adding "5" compares only with "3" and keeps the end as its
    // place; adding "2" searches and lands on "3", the element it goes in front of.
    if (!m_strings.empty() && !(std::prev(at)->first < id)) {
        at = m_strings.lower_bound(id);
    }
    if (at != m_strings.end() && at->first == id) {
        // A stored text is kept; an empty one is left as it is, though the add counts.
        return at->second.empty();
    }
    m_strings.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(id),
                           std::forward_as_tuple(text ? text : ""));
    return true;
}

const char* EMResourceManager::getString(const char* key) const
{
    static const char* const kEmpty = "";
    if (!key || !*key) {
        return kEmpty;
    }
    // The returned text stays valid until removeAllStrings, as addString never alters a stored
    // one.
    auto it = m_strings.find(key);
    return it == m_strings.end() ? kEmpty : it->second.c_str();
}

void EMResourceManager::removeAllStrings()
{
    m_strings.clear();
}

void EMResourceManager::setFallbackTextureName(const char* name)
{
    // The name must already be in the catalogue, so call this after addResource. A null, empty or
    // unknown name keeps the earlier fallback and cannot clear it.
    if (name && *name && findResource(name)) {
        m_fallbackTextureName = name;
    }
}

EMTexture2D* EMResourceManager::getTexture(const char* name)
{
    if (!name) {
        return nullptr;
    }
    EMTextureCache* cache = EMTextureCache::sharedTextureCache();
    EMTexture2D* texture = cache->textureForName(name);
    if (texture) {
        return texture;
    }
    const EMResourceInfo* info = findResource(name);
    if (info) {
        unsigned char* bytes = nullptr;
        int size = 0;
        EMFileUtils* files = EMFileUtils::sharedFileUtils();
        if (files->getResourceData(info->name.c_str(), info->sourcePath.c_str(), info->package.c_str(), bytes,
                                   size)) {
            texture = createTextureFromData(name, bytes, unsigned(size));
        }
        // Reached after a failed read or decode too, so the bytes are given back on each path.
        files->releaseFileData(bytes);
    }
    if (texture) {
        texture->setResourceName(name);
        cache->addTextureForName(texture, name);
        return texture;
    }
    // At most one fallback attempt: the fallback is never tried for itself.
    if (!m_fallbackTextureName.empty() && m_fallbackTextureName != name) {
        // The fallback is cached under its own name, not the requested one, so a missing name goes
        // through the whole lookup again on each call.
        return getTexture(m_fallbackTextureName.c_str());
    }
    return nullptr;
}

EMTexture2D* EMResourceManager::createTextureFromData(const char* name, const unsigned char* bytes,
                                                      unsigned int length)
{
    if (!name || !bytes || length == 0) {
        return nullptr;
    }
    EMTexture2D* texture = nullptr;
    // The suffix alone picks the decoder; any other suffix gives null.
    if (isImageName(name)) {
        bool jpeg = hasSuffix(name, ".jpg") || hasSuffix(name, ".jpeg");
        EMImage* image = new EMImage();
        if (image->initWithImageData(bytes, int32_t(length), jpeg ? kEMImageFormatJPEG : kEMImageFormatPNG, 0, 0,
                                     8)) {
            texture = new EMTexture2D();
            if (!texture->initWithImage(image)) {
                EM_SAFE_RELEASE_NULL(texture);
            }
        }
        image->release();
    } else if (isPVRName(name)) {
        unsigned char* inflated = nullptr;
        unsigned int parseLength = 0;
        const unsigned char* parse = emPVRBytesForName(name, bytes, length, &inflated, &parseLength);
        texture = new EMTexture2D();
        if (!parse || !emTextureInitWithPVRData(texture, parse, parseLength)) {
            EM_SAFE_RELEASE_NULL(texture);
        }
        // Freed only after the upload, because the PVR levels may point into this memory. It is
        // null when nothing was inflated, which free accepts.
        std::free(inflated);
    }
    if (texture) {
        // The caller gets no count of its own and must retain the texture to keep it.
        texture->autorelease();
    }
    return texture;
}

bool EMResourceManager::getFileData(const char* name, unsigned char*& buffer, int& size)
{
    EMFileUtils* files = EMFileUtils::sharedFileUtils();
    // The buffer is input as well as output: what it holds is released first, so it must start as
    // null or hold bytes from an earlier read, never an uninitialised pointer.
    files->releaseFileData(buffer);
    size = 0;
    if (!name || !*name) {
        return false;
    }
    const EMResourceInfo* info = findResource(name);
    if (!info) {
        return false;
    }
    if (files->getResourceData(info->name.c_str(), info->sourcePath.c_str(), info->package.c_str(), buffer, size)) {
        return true;
    }
    EMLog("Resource File %s Load Fail!", name);
    files->releaseFileData(buffer);
    size = 0;
    return false;
}

void EMResourceManager::releaseFileData(unsigned char*& buffer)
{
    EMFileUtils::sharedFileUtils()->releaseFileData(buffer);
}

void EMResourceManager::addTextureAsync(const char* path, EMObject* target, TextureLoadedSelector selector)
{
    m_textureLoader.addImageAsync(path, target, selector);
}

void EMResourceManager::loadFileAsync(const char* name, EMObject* target, FileLoadedSelector selector)
{
    m_fileLoader.loadFileAsync(name, target, selector);
}

const unsigned char* emPVRBytesForName(const char* name, const unsigned char* bytes, unsigned int length,
                                       unsigned char** inflated, unsigned int* outLength)
{
    *inflated = nullptr;
    *outLength = length;
    bool gzip = length >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    // A zlib stream has 8 (deflate) in the low half of its first byte, and its first two bytes,
    // read as one big-endian number, divide by 31: 78 9C is 30876, or 31 times 996.
    bool zlib = length >= 2 && (bytes[0] & 0x0F) == 8 && ((unsigned(bytes[0]) << 8) | bytes[1]) % 31 == 0;
    // Bytes named ".pvr.gz" that carry neither header are taken as plain PVR data and returned as
    // they are, with *inflated left null.
    if (!name || !EMFileUtils::sharedFileUtils()->hasSuffix(name, ".pvr.gz") || !(gzip || zlib)) {
        return bytes;
    }
    unsigned int n = emInflateMemory(bytes, length, inflated);
    // *outLength still holds the packed length here, so callers must test the returned pointer
    // before using it.
    if (n == 0) {
        return nullptr;
    }
    *outLength = n;
    return *inflated;
}

bool emTexturePVRInitWithData(EMTexturePVR* pvr, const unsigned char* bytes, unsigned int length)
{
    if (!pvr || !bytes || length == 0) {
        return false;
    }
    return pvr->initWithData(bytes, length);
}

bool emTextureAdoptPVR(EMTexture2D* texture, EMTexturePVR* pvr)
{
    if (!texture || !pvr || !pvr->getName()) {
        return false;
    }
    // The texture deletes the GL name from now on.
    pvr->setRetainName(true);
    texture->adoptGLTexture(pvr->getName(), pvr->getFormat(), pvr->getWidth(), pvr->getHeight(),
                            EMTexture2D::getPVRImagesHavePremultipliedAlpha(), pvr->getNumberOfMipmaps() > 1);
    return true;
}

bool emTextureInitWithPVRData(EMTexture2D* texture, const unsigned char* bytes, unsigned int length)
{
    if (!texture || !bytes || length == 0) {
        return false;
    }
    EMTexturePVR* pvr = new EMTexturePVR();
    // Parse, upload and adopt run in this order and the first failure ends the chain. The parser
    // object is released either way; after adoption the GL name outlives it.
    bool ok = emTexturePVRInitWithData(pvr, bytes, length) && pvr->createGLTexture() && emTextureAdoptPVR(texture, pvr);
    pvr->release();
    return ok;
}

NS_EM_END
