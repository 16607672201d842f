// The engine's version text, published by the engine configuration.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

const char* emberVersion();

NS_EM_END
