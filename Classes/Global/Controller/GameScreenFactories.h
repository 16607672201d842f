// The factories of the screens that are part of this build, by window name: the channel registers
// them in the order of the screen table. A screen adds its row here when it lands. Main thread only.
#pragma once

#include "BWUIControllerFactory.h"

// A new factory of the window's screen, made with the table's layout file and window name.
typedef ember::brightwork::BWUIControllerFactory* (*GameScreenFactoryMaker)(const char* layoutFile,
                                                                           const char* windowName);

// The maker of the window's factory, or null for a screen not in this build.
GameScreenFactoryMaker FindGameScreenFactoryMaker(const char* windowName);
