// The shown text of an id formatted with the arguments, from the loaded language table; "" before
// the table is loaded, so a screen built early shows empty labels rather than failing.
#pragma once

#include <cstdint>
#include <string>

#include "GameConfig.h"
#include "LanguageConfig.h"

template <typename... A>
std::string GameText(uint32_t id, const A&... args)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id, args...) : std::string();
}
