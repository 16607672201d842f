/*
 * Encodes raw 8-bit pixels into complete image files in memory, so tests can feed a decoder
 * without files on disk. solid builds RGBA pixels that encodePNG and encodeWebP take directly,
 * while encodeJPEG expects three bytes per pixel. Rows are tightly packed, and the caller must
 * supply as many bytes as the width and height imply.
 */
#include "ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace imgtest {

std::vector<unsigned char> encodePNG(const std::vector<unsigned char>& rgba, int w, int h, bool alpha)
{
    std::vector<unsigned char> src;
    if (alpha) {
        src = rgba;
    } else {
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            src.insert(src.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
        }
    }
    png_image image;
    // libpng's simplified API requires the structure to be zeroed, with the version set, before
    // use.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer this call just reports the size needed. The second call writes the file,
    // and the resize trims the vector to the length used.
    png_image_write_to_memory(&image, nullptr, &size, 0, src.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, src.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int w, int h)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor just reads the pixels.
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + size_t(cinfo.next_scanline) * size_t(w) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(mem, mem + memSize);
    std::free(mem);
    return out;
}

std::vector<unsigned char> encodeWebP(const std::vector<unsigned char>& rgba, int w, int h)
{
    uint8_t* out = nullptr;
    // Lossless keeps visible pixels exact, though colours under alpha 0 may change. On failure the
    // size is 0 and the result is empty.
    size_t n = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    std::vector<unsigned char> bytes(out, out + n);
    WebPFree(out);
    return bytes;
}

std::vector<unsigned char> solid(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    std::vector<unsigned char> px;
    for (int i = 0; i < w * h; ++i) {
        px.push_back(r);
        px.push_back(g);
        px.push_back(b);
        px.push_back(a);
    }
    return px;
}

} // namespace imgtest
