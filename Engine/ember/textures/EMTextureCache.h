// The process-wide table of live textures. File textures are stored under their resource names
// exactly as passed; textures made from in-memory images by addImageForKey are stored under the
// key's full path. A texture is found only by the form it was stored under. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMDictionary;
class EMImage;
class EMTexture2D;

class EMTextureCache : public EMObject
{
public:
    EMTextureCache();
    ~EMTextureCache() override;

    static EMTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Exactly the text passed; null for a null name.
    EMTexture2D* textureForName(const char* name);
    // The texture stored under the key's full path.
    EMTexture2D* textureForPath(const char* key);
    void addTextureForName(EMTexture2D* texture, const char* name);
    // With a key: the stored texture of its full path, or a new one stored there (autoreleased).
    // Without a key: a new texture the caller owns.
    EMTexture2D* addImageForKey(EMImage* image, const char* key);
    void removeTextureForKey(const char* key);
    // Frees every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    unsigned int count() const;

private:
    EMDictionary* m_textures = nullptr;
};

NS_EM_END
