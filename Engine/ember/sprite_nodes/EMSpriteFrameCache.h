// The process-wide registry of sprite frames by name: loads sprite sheets (property lists of
// formats 0 to 3 with their texture from the resource manager), answers lookups by name or alias,
// and unloads a sheet's frames. Each frame remembers the sheet that registered it, so unloading a
// sheet removes only its own frames. Main thread only (the texture loader registers sheets from
// its main-thread callback).
#pragma once

#include <set>
#include <string>

#include "EMObject.h"

NS_EM_BEGIN

class EMDictionary;
class EMSpriteFrame;
class EMTexture2D;

class EMSpriteFrameCache : public EMObject
{
public:
    EMSpriteFrameCache();
    ~EMSpriteFrameCache() override;

    static EMSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // Frames registered this way belong to no sheet unless a sheet name is given.
    void addFramesFromDictionary(EMDictionary* sheet, EMTexture2D* texture, const char* sheetName = "");
    void addFramesFromPlist(const char* plist, EMTexture2D* texture);
    void addFramesFromPlist(const char* plist, const char* textureFileName);
    void addFramesFromPlist(const char* plist);
    void removeFramesFromPlist(const char* plist);
    // Removes the frames under the sheet's names; with a sheet name only those it registered and
    // those registered without a sheet name.
    void removeFramesFromDictionary(EMDictionary* sheet, const char* sheetName = nullptr);

    // Null for a name that is neither a frame nor an alias of one.
    EMSpriteFrame* frameForName(const char* name);

    bool isSheetLoaded(const char* plist) const { return plist && m_loadedFileNames.count(plist) != 0; }
    uint32_t getFrameCount() const;

private:
    EMDictionary* m_spriteFrames = nullptr;
    EMDictionary* m_spriteFramesAliases = nullptr;
    std::set<std::string> m_loadedFileNames;
};

NS_EM_END
