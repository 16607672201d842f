// Macros shared by every engine source: the namespace, ownership helpers and the fatal stop used
// for programming errors that end the run.
#pragma once

#include <cstdio>
#include <cstdlib>

#define NS_EM_BEGIN namespace ember {
#define NS_EM_END }
#define USING_NS_EM using namespace ember

#define EM_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
#define EM_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define EM_SAFE_FREE(p) do { free(p); (p) = nullptr; } while (0)
#define EM_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#define EM_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define EM_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
#define EM_BREAK_IF(cond) if (cond) break

// A programming error that must end the run (a shader that does not compile, popping an empty
// matrix stack, ...): print the fixed message and stop.
#define EM_FATAL(msg) do { std::fprintf(stderr, "%s\n", (msg)); std::fflush(stdout); std::abort(); } while (0)
