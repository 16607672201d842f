// A font file is mapped once for all the faces opened from it (each size, colour and style of the
// rich text is a face of its own), and let go with the last of them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "BWRichBitmap.h"
#include "BWRichFace.h"

using namespace ember::brightwork;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int Mappings(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        count += line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    }
    return count;
}

} // namespace

TEST(BWRichFaceFile, FacesOfOneFileShareOneMappingUntilTheLastGoes)
{
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    ASSERT_EQ(0, Mappings(kFont));
    BWRichPassParams pass;
    pass.color = BWRichColor{ 255, 255, 255, 255 };
    BWRichFace* faces[3] = { BWRichFace::Create(library, kFont, 0, 12, 12), BWRichFace::Create(library, kFont, 0, 20, 20),
                             BWRichFace::Create(library, kFont, 0, 32, 32) };
    for (BWRichFace* face : faces) {
        ASSERT_NE(nullptr, face);
        face->AddPass(pass);
    }
    EXPECT_EQ(1, Mappings(kFont));
    // Each renders at its own size from the shared bytes.
    int lastHeight = 0;
    for (BWRichFace* face : faces) {
        BWRichBitmap* bitmap = nullptr;
        BWRichGlyphMetrics metrics;
        ASSERT_TRUE(face->RenderGlyph('H', &bitmap, metrics));
        ASSERT_NE(nullptr, bitmap);
        EXPECT_GT(bitmap->GetHeight(), lastHeight);
        lastHeight = bitmap->GetHeight();
        delete bitmap;
    }
    delete faces[0];
    delete faces[1];
    EXPECT_EQ(1, Mappings(kFont));
    delete faces[2];
    EXPECT_EQ(0, Mappings(kFont));
    // A file that cannot be read gives no face and keeps nothing.
    EXPECT_EQ(nullptr, BWRichFace::Create(library, "/nonexistent/font.ttf", 0, 12, 12));
    EXPECT_EQ(0, Mappings("/nonexistent/font.ttf"));
    FT_Done_FreeType(library);
}
