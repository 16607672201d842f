// Textures made in the test: one-colour textures, sprite frames over them, and small PNG files
// registered with the texture cache as a packaged file would be. Main thread of the test, with a
// current GL context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ember {

class EMTexture2D;

namespace test {

// Autoreleased; every pixel one colour.
EMTexture2D* EMTestSolidTexture(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a = 255);

// Autoreleased; `rgba` holds 4 bytes a pixel.
EMTexture2D* EMTestRawTexture(const std::vector<unsigned char>& rgba, int width, int height);

// Registers the sprite frame `name` over (x, y, width, height) of `texture`, as a one-frame sheet
// would.
void EMTestAddSpriteFrame(const std::string& name, EMTexture2D* texture, int x, int y, int width, int height);

// Registers an RGBA PNG of width x height under `name`; `rgba` holds 0xRRGGBBAA per pixel, top row
// first. False when it could not be encoded or decoded.
bool EMTestAddPng(const char* name, int width, int height, const std::vector<uint32_t>& rgba);
// The PNG file's bytes for the same pixels; empty when they could not be encoded.
std::vector<unsigned char> EMTestEncodePng(int width, int height, const std::vector<uint32_t>& rgba);

} // namespace test
} // namespace ember
