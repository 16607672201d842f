// Feeds arbitrary bytes as a particle property list to the emitter, then runs a few frames of it, on
// a headless GL surface made once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EMAutoreleasePool.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMParticleSystemQuad.h"
#include "EMHeadlessGLSurface.h"

USING_NS_EM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EMHeadlessGLSurface surface;
    static const bool ready = surface.create(8, 8);
    if (!ready) {
        return 0;
    }
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(copy, data, size);
    }
    if (EMDictionary* d = emPlistDictionaryFromData(copy, size)) {
        EMParticleSystemQuad* p = new EMParticleSystemQuad();
        if (p->initWithDictionary(d, "fx/")) {
            for (int i = 0; i < 3; ++i) {
                p->update(0.25f);
                p->draw();
            }
        }
        p->release();
        d->release();
    }
    std::free(copy);
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    return 0;
}
