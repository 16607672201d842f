// The game's screens in registration order: per row the layout file, the window name and the
// names of the screen's factory and controller classes. Each screen's factory registers its row
// when the screen lands; the channel registers them in this order at start-up.
#pragma once

#include <cstddef>

struct GameScreenRow
{
    const char* layoutFile;
    const char* windowName;
    const char* factoryClass;
    const char* controllerClass;
};

extern const GameScreenRow kGameScreens[];
extern const size_t kGameScreenCount;

// The row of a window name, or null.
const GameScreenRow* FindGameScreen(const char* windowName);
