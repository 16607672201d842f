// The process-wide catalogue of game resources (one entry per name and language), the text
// table, the fallback texture, and the one road from a resource name to bytes or a texture. Owns
// the two loader threads. Threads: the main thread, except findResource and getFileData, which
// the loader workers call while the catalogue does not change.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "EMFileLoader.h"
#include "EMResourceInfo.h"
#include "EMTextureLoader.h"
#include "TypeInfo.h"

NS_EM_BEGIN

class EMTexture2D;
class EMTexturePVR;

// Number of language keys (indices 0 to 26).
static const unsigned int kEMLanguageCount = 27;

class EMResourceManager : public TypeInfo
{
public:
    EMResourceManager();
    ~EMResourceManager() override;

    uint32_t getClassTypeInfo() override;

    static EMResourceManager* sharedResourceManager();
    static void purgeSharedManager();

    void setLanguage(unsigned int index);
    int getLanguageIndex() const { return m_languageIndex; }
    const char* getLanguageKey() const { return m_languageKey.c_str(); }
    static const char* languageKeyForIndex(unsigned int index);

    bool addResource(const char* name, const char* languageKey, const EMResourceInfo& info);
    const EMResourceInfo* findResource(const char* name) const;
    const EMResourceInfo* findResource(const char* name, const char* languageKey) const;
    const EMMultiLanguageResource* findLanguages(const char* name) const;
    void removeAllResources();

    bool addString(const char* key, const char* text);
    // Never null; a shared empty text for null, empty or absent keys.
    const char* getString(const char* key) const;
    void removeAllStrings();

    void setFallbackTextureName(const char* name);
    const char* getFallbackTextureName() const { return m_fallbackTextureName.c_str(); }

    EMTexture2D* getTexture(const char* name);
    EMTexture2D* createTextureFromData(const char* name, const unsigned char* bytes, unsigned int length);
    bool getFileData(const char* name, unsigned char*& buffer, int& size);
    void releaseFileData(unsigned char*& buffer);

    void addTextureAsync(const char* path, EMObject* target, TextureLoadedSelector selector);
    void loadFileAsync(const char* name, EMObject* target, FileLoadedSelector selector);

    EMTextureLoader& getTextureLoader() { return m_textureLoader; }
    EMFileLoader& getFileLoader() { return m_fileLoader; }

private:
    // Looked up by C strings with no temporary string (std::less<>).
    std::map<std::string, std::string, std::less<>> m_strings;
    std::map<std::string, EMMultiLanguageResource, std::less<>> m_catalogue;
    std::string m_fallbackTextureName;
    std::string m_languageKey;
    EMTextureLoader m_textureLoader;
    EMFileLoader m_fileLoader;
    int m_languageIndex = -1;
};

// Fills an empty texture from PVR file bytes: parse, GL upload, adopt. Main thread.
bool emTextureInitWithPVRData(EMTexture2D* texture, const unsigned char* bytes, unsigned int length);
// Parses PVR bytes (no GL). Any thread.
bool emTexturePVRInitWithData(EMTexturePVR* pvr, const unsigned char* bytes, unsigned int length);
// Copies an uploaded PVR's GL texture into the texture, which then owns it; false when the PVR
// has no GL texture. Main thread.
bool emTextureAdoptPVR(EMTexture2D* texture, EMTexturePVR* pvr);
// ".pvr.gz" bytes that start with a gzip or zlib header are inflated into *inflated (malloc'ed,
// the caller frees it); the answer points at the bytes to parse, or null when inflating failed.
const unsigned char* emPVRBytesForName(const char* name, const unsigned char* bytes, unsigned int length,
                                       unsigned char** inflated, unsigned int* outLength);

NS_EM_END
