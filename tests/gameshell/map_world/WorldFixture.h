// The map-world tests' ground: the scene fixture's game with a map table, map data files and
// armature exports written in the test (one sprite bone over a one-colour sheet each), the map
// manager's scene running with a map entered, and a marker texture that only the texture cache
// holds, so a test can tell whether the cache was purged.
#pragma once

#include <string>

#include "../scenes/SceneFixture.h"
#include "EMDataReaderHelper.h"
#include "EMTestTextures.h"
#include "EMTextureCache.h"
#include "GameMapManager.h"
#include "MapScene.h"

namespace mapworld {

inline std::string MapFile(int w, int h, int cellW, int cellH, int cols, int rows, const std::string& masks = "")
{
    return "{\"MapW\":" + std::to_string(w) + ",\"MapH\":" + std::to_string(h) + ",\"CellW\":" + std::to_string(cellW) +
           ",\"CellH\":" + std::to_string(cellH) + ",\"CellX\":" + std::to_string(cols) + ",\"CellY\":" +
           std::to_string(rows) + ",\"PuzzleW\":256,\"PuzzleH\":256,\"Fmt\":\"png\",\"Prefix\":\"town\"" +
           (masks.empty() ? "" : ",\"Masks\":[" + masks + "]") + "}";
}

class WorldFixture : public shelltest::SceneFixture
{
protected:
    WorldFixture() : SceneFixture(480, 320) {}

    void TearDown() override
    {
        GameMapManager::DestroyInstance();
        SceneFixture::TearDown();
    }

    // The map manager's scene running with a new map (type 0) of this file entered.
    MapScene* EnterMap(const std::string& file)
    {
        const int id = ++m_maps;
        const std::string name = "m" + std::to_string(id) + ".json";
        m_mapRows += "<m map_id=\"" + std::to_string(id) + "\" data_file=\"" + name + "\"/>";
        PutMaps(m_mapRows);
        Put(name, file);
        MapScene* map = GameMapManager::GetInstance()->GetMapScene();
        EXPECT_NE(nullptr, map);
        if (!map) {
            return nullptr;
        }
        if (Running() != map) {
            ember::EMDirector::sharedDirector()->runWithScene(map);
            Frame();
        }
        const int loaded = map->GetMapEvent().GetLoadedCount();
        ember::brightwork::BWBundle* bundle = MapBundle(id, 0);
        map->EnterMap(bundle);
        bundle->release();
        EXPECT_TRUE(PumpUntil([&] { return map->GetMapEvent().GetLoadedCount() > loaded; }));
        return map;
    }

    // "<name>.ExportJson" with its sheet "<name>.plist" and image "<name>.png".
    void PutExport(const std::string& name)
    {
        Put(name + ".ExportJson",
            R"({"armature_data":[{"name":")" + name + R"(","version":1.0,"bone_data":[{"name":")" + name +
                R"(","display_data":[{"displayType":0,"name":")" + name +
                R"(_f.png"}]}]}],"animation_data":[{"name":")" + name +
                R"(","mov_data":[{"name":"m","dr":10,"lp":1,"mov_bone_data":[{"name":")" + name +
                R"(","frame_data":[{"fi":0,"dI":0},{"fi":10,"dI":0}]}]}]}],"config_file_path":[")" + name +
                R"(.png"]})");
        Put(name + ".plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
                name + "_f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
                       "<string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>"
                       "<key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n");
        PutPicture(name + ".png", 8, 8, 200);
    }

    // Frames until the armature loader has handed over everything it was asked for.
    bool DrainArmatureLoader()
    {
        ember::extension::EMDataReaderHelper* reader = ember::extension::EMDataReaderHelper::sharedDataReaderHelper();
        return PumpUntil([&] { return reader->retainCount() <= 1; });
    }

    // A texture only the cache holds; gone after the cache's purge of unused textures.
    void PutMarker()
    {
        ember::EMTexture2D* texture = ember::test::EMTestSolidTexture(2, 2, 1, 2, 3, 255);
        ember::EMTextureCache::sharedTextureCache()->addTextureForName(texture, "marker");
        // The creation reference goes with the frame's pool.
        Frame();
    }
    static bool MarkerCached()
    {
        return ember::EMTextureCache::sharedTextureCache()->textureForName("marker") != nullptr;
    }

    int m_maps = 0;
    std::string m_mapRows;
};

} // namespace mapworld
