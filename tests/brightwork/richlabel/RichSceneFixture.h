// The ground of the rich label tests that draw: the UI scene fixture on a square surface, cleared to
// black, with the font factory destroyed last (labels hold glyph cells), and a system font locator
// that gives a font every machine with the test fonts has.
#pragma once

#include <string>

#include "../BWUITestScene.h"
#include "BWRichFontFactory.h"

namespace richtest {

inline bool locateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

class RichSceneFixture : public uitest::UISceneFixture
{
protected:
    explicit RichSceneFixture(int size) : UISceneFixture(size, size) {}

    void TearDown() override
    {
        UISceneFixture::TearDown();
        ember::brightwork::BWRichFontFactory::DestroyInstance();
    }
    void drawFrame() { UISceneFixture::drawFrame(0, 0, 0); }
};

} // namespace richtest
