/*
 * Turns property-list sheets into named frames held in one dictionary, with a second dictionary
 * that maps an alias to a frame name. The plist overloads read the sheet, find a texture and end
 * in addFramesFromDictionary, which the texture loader's callback also calls. A name that is
 * already registered is left alone there, so the first sheet to claim it wins. Removal reads the
 * sheet again to learn its names and compares the sheet name stored in the frames. The
 * one-argument overload alone records the plist as loaded, and that record makes a second call
 * return at once.
 */
#include "EMSpriteFrameCache.h"

#include <cmath>
#include <string>

#include "EMArray.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMGeometry.h"
#include "EMResourceManager.h"
#include "EMSpriteFrame.h"
#include "EMString.h"
#include "EMTextureLoader.h"

NS_EM_BEGIN

namespace {

EMSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Registration road of the texture loader's worker: its main-thread callback hands over the sheet
// and its plist name.
void addLoadedSheet(EMDictionary* sheet, EMTexture2D* texture, const char* sheetName)
{
    EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromDictionary(sheet, texture, sheetName);
}

// Installed before main: a sheet loaded in the background before anything asked for the frame cache
// still has its frames registered (the handler makes the cache).
const bool s_loaderHandlerInstalled = (EMTextureLoader::setSheetFramesHandler(&addLoadedSheet), true);

// Null stands for a null dict, an absent key and a value of another type alike, so callers need
// one test.
EMDictionary* dictionaryValue(EMDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<EMDictionary*>(dict->objectForKey(std::string_view(key))) : nullptr;
}

// A sheet's dictionary (one reference, the caller's), or null. Sheets live in resource packages under
// catalogue names, so the resource manager reads them, as the background loader does; a name it does
// not know is a loose file read by its full path.
EMDictionary* readSheet(const char* plist)
{
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    EMFileUtils* files = EMFileUtils::sharedFileUtils();
    if (resources->findResource(plist)) {
        unsigned char* bytes = nullptr;
        int size = 0;
        EMDictionary* sheet = nullptr;
        if (resources->getFileData(plist, bytes, size)) {
            sheet = files->createEMDictionaryWithData(bytes, unsigned(size));
        }
        resources->releaseFileData(bytes);
        return sheet;
    }
    return files->createEMDictionaryWithContentsOfFile(files->fullPathForFilename(plist));
}

float floatValue(EMDictionary* dict, const char* key)
{
    return dict->valueForKey(key)->floatValue();
}

} // namespace

EMSpriteFrameCache::EMSpriteFrameCache() : m_spriteFrames(new EMDictionary()), m_spriteFramesAliases(new EMDictionary())
{
}

EMSpriteFrameCache::~EMSpriteFrameCache()
{
    EM_SAFE_RELEASE(m_spriteFrames);
    EM_SAFE_RELEASE(m_spriteFramesAliases);
}

EMSpriteFrameCache* EMSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new EMSpriteFrameCache();
        EMTextureLoader::setSheetFramesHandler(&addLoadedSheet);
    }
    return s_sharedSpriteFrameCache;
}

// The loader's handler stays installed, so a sheet that finishes loading after a purge builds a
// new cache and registers there.
void EMSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    EM_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache);
}

uint32_t EMSpriteFrameCache::getFrameCount() const
{
    return m_spriteFrames->count();
}

// Reports nothing back: without a sheet, a texture or a frames dictionary, or with a format
// outside 0 to 3, it returns with the cache unchanged.
void EMSpriteFrameCache::addFramesFromDictionary(EMDictionary* sheet, EMTexture2D* texture, const char* sheetName)
{
    if (!sheet || !texture) {
        return;
    }
    EMDictionary* metadata = dictionaryValue(sheet, "metadata");
    EMDictionary* frames = dictionaryValue(sheet, "frames");
    if (!frames) {
        return;
    }
    // A sheet without metadata counts as format 0, whose frames use plain numeric keys.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    if (format < 0 || format > 3) {
        EMLog("EMSpriteFrameCache: unsupported sheet format %d", format);
        return;
    }

    for (EMDictElement* e = frames->getFirstElement(); e; e = e->getNextElement()) {
        EMDictionary* f = dynamic_cast<EMDictionary*>(e->getObject());
        const char* name = e->getStrKey();
        // Skipped before its aliases are read, so a duplicate frame adds no aliases either.
        if (!f || m_spriteFrames->objectForKey(std::string_view(name))) {
            continue;
        }
        EMSpriteFrame* frame = new EMSpriteFrame();
        // Format 0 reads no rotation flag, so false is passed; the original size loses its sign,
        // so -64 gives 64.
        if (format == 0) {
            const float x = floatValue(f, "x");
            const float y = floatValue(f, "y");
            const float w = floatValue(f, "width");
            const float h = floatValue(f, "height");
            const float ox = floatValue(f, "offsetX");
            const float oy = floatValue(f, "offsetY");
            // The magnitude in float: the int's own abs has no value for INT_MIN.
            const float ow = std::fabs(float(f->valueForKey("originalWidth")->intValue()));
            const float oh = std::fabs(float(f->valueForKey("originalHeight")->intValue()));
            frame->initWithTexture(texture, EMBounds(x, y, w, h), false, EMCoord(ox, oy), EMExtent(ow, oh));
        } else if (format == 1 || format == 2) {
            const EMBounds rect = EMBoundsFromString(f->valueForKey("frame")->getCString());
            // Format 1 does not consult the rotated key: the test on format comes first and yields
            // false.
            const bool rotated = format == 2 && f->valueForKey("rotated")->boolValue();
            const EMCoord offset = EMCoordFromString(f->valueForKey("offset")->getCString());
            const EMExtent source = EMExtentFromString(f->valueForKey("sourceSize")->getCString());
            frame->initWithTexture(texture, rect, rotated, offset, source);
        } else {
            const EMExtent spriteSize = EMExtentFromString(f->valueForKey("spriteSize")->getCString());
            const EMCoord spriteOffset = EMCoordFromString(f->valueForKey("spriteOffset")->getCString());
            const EMExtent source = EMExtentFromString(f->valueForKey("spriteSourceSize")->getCString());
            const EMBounds textureRect = EMBoundsFromString(f->valueForKey("textureRect")->getCString());
            const bool rotated = f->valueForKey("textureRotated")->boolValue();
            if (EMArray* aliases = dynamic_cast<EMArray*>(f->objectForKey(std::string_view("aliases")))) {
                for (uint32_t i = 0; i < aliases->count(); ++i) {
                    EMString* alias = dynamic_cast<EMString*>(aliases->objectAtIndex(i));
                    if (alias) {
                        // Stores the frame's name, not the frame, so the alias follows whatever is
                        // registered under that name at lookup time.
                        m_spriteFramesAliases->setObject(EMString::create(name), alias->getCString());
                    }
                }
            }
            // Position comes from textureRect but size from spriteSize: a textureRect at (10, 20)
            // sized 48 by 32 with a spriteSize of 32 by 48 gives the rectangle (10, 20, 32, 48).
            frame->initWithTexture(texture, EMBounds(textureRect.origin.x, textureRect.origin.y, spriteSize.width,
                                                     spriteSize.height),
                                   rotated, spriteOffset, source);
        }
        // A std::string must not be built from a null pointer; null becomes the empty name, which
        // means no sheet.
        frame->setSheetName(sheetName ? sheetName : "");
        m_spriteFrames->setObject(frame, name);
        // Gives up the reference from new; the dictionary's own keeps the frame alive.
        frame->release();
    }
}

// Does not touch m_loadedFileNames, so isSheetLoaded stays unchanged and a repeated call reads the
// sheet again, though names already registered are skipped.
void EMSpriteFrameCache::addFramesFromPlist(const char* plist, EMTexture2D* texture)
{
    if (!plist) {
        return;
    }
    EMDictionary* sheet = readSheet(plist);
    addFramesFromDictionary(sheet, texture, plist);
    EM_SAFE_RELEASE(sheet);
}

void EMSpriteFrameCache::addFramesFromPlist(const char* plist, const char* textureFileName)
{
    if (!plist || !textureFileName) {
        return;
    }
    EMTexture2D* texture = EMResourceManager::sharedResourceManager()->getTexture(textureFileName);
    if (texture) {
        addFramesFromPlist(plist, texture);
    }
}

void EMSpriteFrameCache::addFramesFromPlist(const char* plist)
{
    if (!plist || m_loadedFileNames.count(plist)) {
        return;
    }
    EMDictionary* sheet = readSheet(plist);
    if (!sheet) {
        return;
    }
    std::string textureName;
    if (EMDictionary* metadata = dictionaryValue(sheet, "metadata")) {
        textureName = metadata->valueForKey("textureFileName")->getCString();
    }
    if (!textureName.empty()) {
        textureName = EMFileUtils::sharedFileUtils()->fullPathFromRelativeFile(textureName.c_str(), plist);
    } else {
        // With no texture named, the sheet's own name is used with its extension swapped:
        // "ui/icons.plist" gives "ui/icons.png", and a name without a dot just gains ".png".
        textureName = plist;
        const size_t dot = textureName.find_last_of('.');
        if (dot != std::string::npos) {
            textureName.erase(dot);
        }
        textureName += ".png";
    }
    EMTexture2D* texture = EMResourceManager::sharedResourceManager()->getTexture(textureName.c_str());
    if (texture) {
        addFramesFromDictionary(sheet, texture, plist);
        // Recorded after the texture was found, so a call that failed for want of it can be
        // repeated.
        m_loadedFileNames.insert(plist);
    } else {
        EMLog("EMSpriteFrameCache: no texture %s for sheet %s", textureName.c_str(), plist);
    }
    sheet->release();
}

void EMSpriteFrameCache::removeFramesFromPlist(const char* plist)
{
    if (!plist) {
        return;
    }
    EMDictionary* sheet = readSheet(plist);
    // Only the frames this sheet registered: a name that an earlier sheet claimed stays.
    removeFramesFromDictionary(sheet, plist);
    // Forgetting the name lets the one-argument addFramesFromPlist load the sheet again.
    m_loadedFileNames.erase(plist);
    EM_SAFE_RELEASE(sheet);
}

void EMSpriteFrameCache::removeFramesFromDictionary(EMDictionary* sheet, const char* sheetName)
{
    EMDictionary* frames = dictionaryValue(sheet, "frames");
    if (!frames) {
        return;
    }
    // Names are gathered first and removed in one call, so the cache's dictionary does not change
    // during the loop.
    EMArray* keys = EMArray::create();
    for (EMDictElement* e = frames->getFirstElement(); e; e = e->getNextElement()) {
        EMSpriteFrame* frame = static_cast<EMSpriteFrame*>(m_spriteFrames->objectForKey(std::string_view(e->getStrKey())));
        // A frame registered without a sheet name goes by its name alone.
        if (frame && (!sheetName || frame->getSheetName().empty() || frame->getSheetName() == sheetName)) {
            keys->addObject(EMString::create(e->getStrKey()));
        }
    }
    m_spriteFrames->removeObjectsForKeys(keys);
}

// A frame's own name wins over an equal alias. Aliases resolve one step, to a frame name and not
// to another alias, and one whose frame was removed answers null. The frame comes back without an
// extra reference, so a caller that keeps it must retain it.
EMSpriteFrame* EMSpriteFrameCache::frameForName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    EMObject* frame = m_spriteFrames->objectForKey(std::string_view(name));
    if (!frame) {
        if (EMString* key = dynamic_cast<EMString*>(m_spriteFramesAliases->objectForKey(std::string_view(name)))) {
            frame = m_spriteFrames->objectForKey(std::string_view(key->getCString()));
        }
    }
    return static_cast<EMSpriteFrame*>(frame);
}

NS_EM_END
