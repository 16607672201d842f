// The dynamic loader keeps a thread's last failed load's message (the GL and sound drivers probe
// modules that are not there) reachable only through thread-local storage, which the leak check at
// exit leaves unscanned (tests/CMakeLists.txt). Reading it twice frees it; this runs before the
// check (handlers run in reverse order, and the sanitizer's was registered first), so a clean test
// leaves nothing for the check to match.
#include <dlfcn.h>

#include <cstdlib>

namespace {

struct LoaderErrorAtExit
{
    LoaderErrorAtExit()
    {
        std::atexit([] {
            dlerror();
            dlerror();
        });
    }
} s_loaderErrorAtExit;

} // namespace
