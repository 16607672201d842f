/*
 * Turns the text of a road script into a list of steps, or into one error naming the line at
 * fault. Load reads a file whole and hands it to Parse, which cuts it into lines and gives those
 * that are neither blank nor comments to ParseLine; there the first word picks the step's kind and
 * the words after it are checked. A failure at any depth goes through Fail, whose false is passed
 * straight up, so the first bad line ends the parse. Nothing is kept between calls.
 */
#include "RoadScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& s)
{
    // The stream's own white space, so a line Trim keeps has a first word.
    const char* ws = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    // With npos as its start, substr below would throw, so a line of white space only ends here.
    if (b == std::string::npos) {
        return std::string();
    }
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The line after its first `skip` words, trimmed, inner spaces as written.
std::string RestAfterWords(const std::string& s, size_t skip)
{
    const char* ws = " \t\r\n\v\f";
    size_t at = 0;
    // Each turn stops at the white space after one more word. For "type a  b" and a skip of 1,
    // `at` ends at 4 and the trimmed rest is "a  b". A line with no more than `skip` words runs to
    // npos and gives an empty string.
    for (size_t i = 0; i < skip && at != std::string::npos; ++i) {
        at = s.find_first_not_of(ws, at);
        at = at == std::string::npos ? at : s.find_first_of(ws, at);
    }
    return at == std::string::npos ? std::string() : Trim(s.substr(at));
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

bool ParseNumber(const std::string& w, float* out)
{
    if (w.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a stale value would reject a good
    // number.
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    // Far past any screen: a typo, not a point.
    if (!end || *end || errno != 0 || !std::isfinite(v) || std::fabs(v) > 100000.0) {
        return false;
    }
    *out = float(v);
    return true;
}

// A whole number from LOW to HIGH, digits only.
bool ParseWhole(const std::string& w, long low, long high, int* out)
{
    // strtol takes a sign itself, so without this "+5" would pass, and "-0" would pass as a count.
    if (w.empty() || w[0] == '-' || w[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(w.c_str(), &end, 10);
    // A non-zero *end means characters are left over, as in "30x". The range is tested on the
    // long, before the cast to int.
    if (!end || *end || errno != 0 || v < low || v > high) {
        return false;
    }
    *out = int(v);
    return true;
}

bool ParseFrames(const std::string& w, int* out)
{
    return ParseWhole(w, 1, RoadScript::kMaxFrames, out);
}

bool ParseCount(const std::string& w, int high, int* out)
{
    return ParseWhole(w, 0, high, out);
}

// Returns false in every case, so a caller can report and leave in one statement. A null error
// drops the message.
bool Fail(std::string* error, int line, const std::string& reason)
{
    if (error) {
        *error = std::to_string(line) + ": " + reason;
    }
    return false;
}

// One non-blank, non-comment line into a step.
bool ParseLine(const std::string& text, int line, RoadStep* step, std::string* error)
{
    const std::vector<std::string> w = Words(text);
    if (w.empty()) {
        return Fail(error, line, "no step");
    }
    const std::string& verb = w[0];
    step->line = line;
    // "gone": until the window or view no longer shows (a busy alert over a page that loads).
    if (verb == "wait" || verb == "gone") {
        step->kind = verb == "wait" ? RoadStep::kWait : RoadStep::kGone;
        if (w.size() < 2 || w.size() > 3) {
            return Fail(error, line, verb + " wants WINDOW [FRAMES]");
        }
        step->text = w[1];
        // Set before the optional count is read: "wait W" gets 600 frames, "wait W 30" gets 30.
        step->frames = RoadScript::kDefaultWaitFrames;
        if (w.size() == 3 && !ParseFrames(w[2], &step->frames)) {
            return Fail(error, line, verb + ": '" + w[2] + "' is not a frame count from 1 to " +
                                         std::to_string(RoadScript::kMaxFrames));
        }
        return true;
    }
    if (verb == "shows") {
        // Until a part of an open window shows the text: a figure the server's push changes, which
        // comes on its own clock.
        step->kind = RoadStep::kShows;
        // Four words at least, so the expected text is never empty. "shows W/P 300 1  200" waits
        // up to 300 frames for "1  200".
        if (w.size() < 4 || w[1].find('/') == std::string::npos) {
            return Fail(error, line, "shows wants WINDOW/PART FRAMES TEXT");
        }
        step->text = w[1];
        if (!ParseFrames(w[2], &step->frames)) {
            return Fail(error, line, "shows: '" + w[2] + "' is not a frame count from 1 to " +
                                         std::to_string(RoadScript::kMaxFrames));
        }
        step->expected = RestAfterWords(text, 3);
        return true;
    }
    if (verb == "idle") {
        // Frames pass and nothing is touched: a wait for what no window shows.
        step->kind = RoadStep::kIdle;
        if (w.size() != 2 || !ParseFrames(w[1], &step->frames)) {
            return Fail(error, line, "idle wants FRAMES from 1 to " + std::to_string(RoadScript::kMaxFrames));
        }
        return true;
    }
    if (verb == "tap") {
        step->kind = RoadStep::kTap;
        // The word count is tested first, so w[1] and w[2] exist when read. Negative coordinates
        // pass.
        if (w.size() != 3 || !ParseNumber(w[1], &step->x1) || !ParseNumber(w[2], &step->y1)) {
            return Fail(error, line, "tap wants X Y");
        }
        return true;
    }
    if (verb == "swipe") {
        step->kind = RoadStep::kSwipe;
        if (w.size() != 6 || !ParseNumber(w[1], &step->x1) || !ParseNumber(w[2], &step->y1) ||
            !ParseNumber(w[3], &step->x2) || !ParseNumber(w[4], &step->y2) || !ParseFrames(w[5], &step->frames)) {
            return Fail(error, line, "swipe wants X1 Y1 X2 Y2 FRAMES");
        }
        return true;
    }
    if (verb == "type") {
        step->kind = RoadStep::kType;
        // The rest of the line as written, inner spaces kept.
        step->text = RestAfterWords(text, 1);
        // A bare "type" is caught here. Spaces at either end of the text are lost to the trim.
        if (step->text.empty()) {
            return Fail(error, line, "type wants TEXT");
        }
        return true;
    }
    if (verb == "players") {
        // Another client's character on the map: the road of two clients meets on it.
        step->kind = RoadStep::kPlayers;
        if (w.size() < 2 || w.size() > 3) {
            return Fail(error, line, "players wants N [FRAMES]");
        }
        if (!ParseCount(w[1], RoadScript::kMaxPlayers, &step->count)) {
            return Fail(error, line, "players: '" + w[1] + "' is not a count from 0 to " +
                                         std::to_string(RoadScript::kMaxPlayers));
        }
        step->frames = RoadScript::kDefaultWaitFrames;
        if (w.size() == 3 && !ParseFrames(w[2], &step->frames)) {
            return Fail(error, line, "players: '" + w[2] + "' is not a frame count from 1 to " +
                                         std::to_string(RoadScript::kMaxFrames));
        }
        return true;
    }
    if (verb == "shot") {
        step->kind = RoadStep::kShot;
        // Checked while parsing, so a bad name stops the script before its first step is played.
        if (w.size() != 2 || !RoadScript::IsShotName(w[1])) {
            return Fail(error, line, "shot wants a NAME of letters, digits, '_', '-' and '.'");
        }
        step->text = w[1];
        return true;
    }
    return Fail(error, line, "unknown step '" + verb + "'");
}

} // namespace

bool RoadScript::IsShotName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.') {
        return false;
    }
    // Plain ASCII ranges, so the locale has no say. No slash gets through, and with a leading dot
    // refused above, a name cannot climb out of the shots folder.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool RoadScript::Parse(const std::string& text, std::vector<RoadStep>* steps, std::string* error)
{
    std::vector<RoadStep> out;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Counted before any line is skipped, so errors carry the file's own numbering, from 1.
        ++line;
        if (raw.size() > kMaxLineLength) {
            return Fail(error, line, "line longer than " + std::to_string(kMaxLineLength) + " bytes");
        }
        // The number parsers read C strings: "12", a NUL and "x" would otherwise pass as 12.
        if (raw.find('\0') != std::string::npos) {
            return Fail(error, line, "a NUL byte");
        }
        const std::string t = Trim(raw);
        // '#' marks a comment only at the start of a line; "type #1" types "#1".
        if (t.empty() || t[0] == '#') {
            continue;
        }
        if (out.size() >= kMaxSteps) {
            return Fail(error, line, "more than " + std::to_string(kMaxSteps) + " steps");
        }
        RoadStep step;
        if (!ParseLine(t, line, &step, error)) {
            return false;
        }
        out.push_back(step);
    }
    // Reached only when all lines have passed; the swap replaces whatever the caller's list held.
    // A null list makes this a check only, and a script without steps succeeds.
    if (steps) {
        steps->swap(out);
    }
    return true;
}

bool RoadScript::Load(const std::string& path, std::vector<RoadStep>* steps, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(error, 0, "cannot read the script " + path);
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves the text empty, which Parse accepts as no steps.
    text << in.rdbuf();
    return Parse(text.str(), steps, error);
}
