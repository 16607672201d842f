// Feeds arbitrary bytes to the toolkit's image reader, as a downloaded picture would arrive: PNG or
// JPEG by their signatures, anything else refused. Textures need a GL context, so one headless
// surface lives for the whole run; the log goes to /dev/null.
#include <cstdint>
#include <cstdio>

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "UIImage.h"

USING_NS_EM;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_ui_image: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    if (UIImage* image = UIImage::imageWithData(data, size)) {
        // A decoded image has a size and a texture.
        if (image->size().width <= 0 || image->size().height <= 0 || !image->texture()) {
            __builtin_trap();
        }
    }
    pools->pop();
    return 0;
}
