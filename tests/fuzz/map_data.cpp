// Feeds arbitrary bytes to the map scene's reader of map data files: a file is taken only with its
// eight numbers non-zero, both texts set and a grid of bounded size, and a refused file leaves the
// record it was read into as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BaseMapScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MapData out;
    out.MapW = 7;
    if (!BaseMapScene::ParseMapData(text.c_str(), out)) {
        if (out.MapW != 7 || !out.masks.empty()) {
            std::abort();
        }
        return 0;
    }
    if (!out.MapW || !out.MapH || !out.CellW || !out.CellH || !out.CellX || !out.CellY || !out.PuzzleW ||
        !out.PuzzleH || out.Fmt.empty() || out.Prefix.empty() ||
        static_cast<uint64_t>(out.CellX) * out.CellY > BaseMapScene::kMaxCells) {
        std::abort();
    }
    return 0;
}
