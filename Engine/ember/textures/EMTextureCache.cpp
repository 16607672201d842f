/*
 * Looks up, stores and evicts textures through one dictionary that keeps a reference to each
 * entry. A key is used either as raw text or after fullPathOf has resolved it, so lookup and
 * removal must use the form under which the texture was stored. Eviction works from retain counts:
 * a texture whose last reference is the dictionary's counts as unused.
 */
#include "EMTextureCache.h"

#include <string>
#include <vector>

#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMImage.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

namespace {
EMTextureCache* s_sharedTextureCache = nullptr;

std::string fullPathOf(const char* key)
{
    return EMFileUtils::sharedFileUtils()->fullPathForFilename(key);
}
} // namespace

EMTextureCache::EMTextureCache()
{
    m_textures = new EMDictionary();
}

EMTextureCache::~EMTextureCache()
{
    EM_SAFE_RELEASE(m_textures);
}

EMTextureCache* EMTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache) {
        s_sharedTextureCache = new EMTextureCache();
    }
    return s_sharedTextureCache;
}

void EMTextureCache::purgeSharedTextureCache()
{
    EM_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

EMTexture2D* EMTextureCache::textureForName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    return static_cast<EMTexture2D*>(m_textures->objectForKey(std::string(name)));
}

EMTexture2D* EMTextureCache::textureForPath(const char* key)
{
    if (!key) {
        return nullptr;
    }
    return static_cast<EMTexture2D*>(m_textures->objectForKey(fullPathOf(key)));
}

void EMTextureCache::addTextureForName(EMTexture2D* texture, const char* name)
{
    if (!texture || !name || textureForPath(name)) {
        return;
    }
    m_textures->setObject(texture, std::string(name));
}

EMTexture2D* EMTextureCache::addImageForKey(EMImage* image, const char* key)
{
    std::string path;
    if (key) {
        // The path is resolved once and serves both the lookup and the later store, so both use
        // the same key.
        path = fullPathOf(key);
        EMTexture2D* stored = static_cast<EMTexture2D*>(m_textures->objectForKey(path));
        if (stored) {
            return stored;
        }
    }
    EMTexture2D* texture = new EMTexture2D();
    texture->initWithImage(image);
    if (key) {
        m_textures->setObject(texture, path);
        // The creation reference goes to the autorelease pool, leaving the dictionary's own;
        // without this the count could never fall to the 1 that removeUnusedTextures looks for.
        texture->autorelease();
    }
    return texture;
}

void EMTextureCache::removeTextureForKey(const char* key)
{
    if (!key) {
        return;
    }
    m_textures->removeObjectForKey(fullPathOf(key));
}

bool EMTextureCache::removeUnusedTexturesIfAsked()
{
    if (!m_removalAsked) {
        return false;
    }
    removeUnusedTextures();
    return true;
}

void EMTextureCache::removeUnusedTextures()
{
    // Cleared before the empty check, so a request made while the table is empty is also answered.
    m_removalAsked = false;
    if (m_textures->count() == 0) {
        return;
    }
    // Collect first, remove afterwards, so the walk never stands on a removed element.
    std::vector<EMDictElement*> unused;
    for (EMDictElement* e = m_textures->getFirstElement(); e; e = e->getNextElement()) {
        // A count of 1 is the dictionary's reference. A texture still waiting in an autorelease
        // pool counts 2 and stays until a later pass.
        if (e->getObject()->retainCount() == 1) {
            unused.push_back(e);
        }
    }
    for (EMDictElement* e : unused) {
        m_textures->removeObjectForElement(e);
    }
}

void EMTextureCache::removeAllTextures()
{
    m_textures->removeAllObjects();
}

unsigned int EMTextureCache::count() const
{
    return m_textures->count();
}

NS_EM_END
