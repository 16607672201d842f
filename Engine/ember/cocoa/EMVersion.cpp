/*
 * Hands out the engine's version text as a string literal, never freed.
 */
#include "EMVersion.h"

NS_EM_BEGIN

const char* emberVersion()
{
    return "2.2.2";
}

NS_EM_END
