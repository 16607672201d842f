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
    // Frees every texture that nothing but the cache holds (and answers a removal asked for).
    void removeUnusedTextures();
    // Asks for one removeUnusedTextures at the frame's end, from the after-frame step: a release
    // in the middle of a frame (a label's text changing while a screen is built) then neither
    // walks the cache each time nor drops a picture the rest of the frame is about to hold.
    void removeUnusedTexturesLater() { m_removalAsked = true; }
    // The after-frame step: runs the removal asked for, if any; true when it ran.
    bool removeUnusedTexturesIfAsked();
    void removeAllTextures();

    unsigned int count() const;

private:
    EMDictionary* m_textures = nullptr;
    bool m_removalAsked = false;
};

NS_EM_END
