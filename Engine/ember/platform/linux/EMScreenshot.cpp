/*
 * Reads the framebuffer back through glReadPixels and encodes it with libpng as 8-bit RGBA.
 * emSaveFrameBufferPNG takes the size from emFrameSize, fills one tightly packed buffer of width *
 * height * 4 bytes and passes it to writePng, which relies on exactly that layout.
 */
#include "EMScreenshot.h"

#include "EAGLView.h"
#include "EMCommon.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

NS_EM_BEGIN

namespace {

bool writePng(const char* path, int width, int height, const std::vector<unsigned char>& rgba, bool quick)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        EMLog("cannot open %s for writing", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png_ call
    // lands in this branch, which frees the structures and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        EMLog("PNG encoding of %s failed", path);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (quick) {
        // zlib's quickest level, rows unfiltered: a third of the encoding time, for twice the bytes.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    // GL rows run bottom to top; PNG rows top to bottom.
    for (int y = height - 1; y >= 0; --y) {
        // With a height of 3 the rows go out as 2, 1, 0, each starting at y * width * 4 bytes.
        png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * size_t(width) * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    const bool ok = std::fclose(f) == 0;
    if (!ok) {
        EMLog("writing %s failed", path);
    }
    return ok;
}

} // namespace

bool emFrameSize(int& width, int& height)
{
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        width = view->getWidth();
        height = view->getHeight();
    } else {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The offset is included because the pixels are read from (0, 0): a 300 by 200 viewport at
        // (10, 20) needs a 310 by 220 picture. The zeroed array makes a failed query report no
        // frame.
        width = viewport[0] + viewport[2];
        height = viewport[1] + viewport[3];
    }
    return width > 0 && height > 0;
}

bool emSaveFrameBufferPNG(const char* path, bool quick)
{
    if (!path || !*path) {
        EMLog("no file to save the frame to");
        return false;
    }
    int w = 0;
    int h = 0;
    if (!emFrameSize(w, h)) {
        EMLog("no frame to save");
        return false;
    }
    // Widening before the multiplication keeps the byte count from overflowing int.
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    // Rows must be packed without gaps to fit the buffer: an alignment of 8 would pad a 3-pixel
    // row from 12 to 16 bytes. The setting stays in the GL context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return writePng(path, w, h, rgba, quick);
}

void emDisableIdleTimer()
{
    SDL_DisableScreenSaver();
}

NS_EM_END
