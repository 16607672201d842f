// Small encoded images made in the test: PNG, JPEG and WebP bytes of given RGBA pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace imgtest {

std::vector<unsigned char> encodePNG(const std::vector<unsigned char>& rgba, int w, int h, bool alpha);
std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int w, int h);
std::vector<unsigned char> encodeWebP(const std::vector<unsigned char>& rgba, int w, int h);
std::vector<unsigned char> solid(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a);

} // namespace imgtest
