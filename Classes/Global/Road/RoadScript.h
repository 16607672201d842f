// The road script: the steps a scripted headless run plays, one a line ("wait WINDOW [FRAMES]",
// "gone WINDOW [FRAMES]", "shows WINDOW/PART FRAMES TEXT", "idle FRAMES", "tap X Y", "swipe X1 Y1 X2 Y2 FRAMES", "type TEXT", "shot NAME", "players N
// [FRAMES]"); blank lines
// and "# comment" lines are skipped. Coordinates are design points. A script comes from a file the developer
// names, so every line is checked before the run starts. Any thread (no shared state).
#pragma once

#include <string>
#include <vector>

struct RoadStep
{
    enum Kind { kWait, kGone, kShows, kIdle, kTap, kSwipe, kType, kShot, kPlayers };

    Kind kind = kWait;
    int line = 0;
    // The window of a wait or a gone, the part of a shows, the text of a type, the name of a shot.
    std::string text;
    // The text a shows step waits for.
    std::string expected;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    // A wait's, a gone's or a shows' bound, an idle's length, a swipe's moves.
    int frames = 0;
    // The other players a players step waits for.
    int count = 0;
};

class RoadScript
{
public:
    static constexpr int kDefaultWaitFrames = 600;
    // Bounds that keep a mistyped number from holding a run for hours.
    static constexpr int kMaxFrames = 100000;
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxSteps = 10000;
    // More players than a map lets in is a typo.
    static constexpr int kMaxPlayers = 1000;

    // Every line of the text into steps; false at the first malformed line, with "LINE: reason"
    // in the error and no steps.
    static bool Parse(const std::string& text, std::vector<RoadStep>* steps, std::string* error);
    // The file's text parsed; a missing or unreadable file is "0: reason".
    static bool Load(const std::string& path, std::vector<RoadStep>* steps, std::string* error);
    // A shot's name becomes a file name in the shots folder: letters, digits, '_', '-' and '.'
    // (not first), at most 64 of them.
    static bool IsShotName(const std::string& name);
};
