#include "BWRichFace.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BWLog.h"
#include "BWRichBitmap.h"
#include "BWRichFontFactory.h"

#include FT_OUTLINE_H

NS_EM_BEGIN
namespace brightwork {

namespace {

// Plain text this many pixels high or more is drawn bolder under the design size (RenderGlyph).
const unsigned kPlainBoldPixels = 9;

// A font file's bytes, mapped once for all its faces: a face of each size, colour and style opened
// from the path would map the whole file again, and the pages it touches count once a mapping.
struct FontFile
{
    void* bytes = nullptr;
    size_t size = 0;
    unsigned faces = 0;
};

std::mutex& FontFilesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, FontFile>& FontFiles()
{
    static std::map<std::string, FontFile> files;
    return files;
}

// The file's bytes for one more face; null when it cannot be read.
const FontFile* OpenFontFile(const std::string& path)
{
    std::lock_guard<std::mutex> hold(FontFilesLock());
    auto known = FontFiles().find(path);
    if (known != FontFiles().end()) {
        ++known->second.faces;
        return &known->second;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    void* bytes = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        bytes = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (bytes == MAP_FAILED) {
        return nullptr;
    }
    FontFile& file = FontFiles()[path];
    file.bytes = bytes;
    file.size = size_t(st.st_size);
    file.faces = 1;
    return &file;
}

void CloseFontFile(const std::string& path)
{
    std::lock_guard<std::mutex> hold(FontFilesLock());
    auto known = FontFiles().find(path);
    if (known == FontFiles().end() || --known->second.faces > 0) {
        return;
    }
    ::munmap(known->second.bytes, known->second.size);
    FontFiles().erase(known);
}

} // namespace

BWRichFace::~BWRichFace()
{
    delete m_renderer;
    if (m_face) {
        FT_Done_Face(m_face);
        CloseFontFile(m_path);
    }
}

BWRichFace* BWRichFace::Create(FT_Library library, const std::string& path, long faceIndex, float width, float height)
{
    if (!library || path.empty()) {
        return nullptr;
    }
    const FontFile* file = OpenFontFile(path);
    if (!file) {
        BW_LOG_ERROR("rich text: cannot open font %s", path.c_str());
        return nullptr;
    }
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = static_cast<const FT_Byte*>(file->bytes);
    args.memory_size = static_cast<FT_Long>(file->size);
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &args, faceIndex, &face) != 0) {
        BW_LOG_ERROR("rich text: cannot open font %s", path.c_str());
        CloseFontFile(path);
        return nullptr;
    }
    float s = BWRichFontFactory::GetInstance()->GetUIScale();
    unsigned pixelWidth = static_cast<unsigned>((width != 0 ? width : height) * s);
    unsigned pixelHeight = static_cast<unsigned>((height != 0 ? height : width) * s);
    if (FT_Set_Pixel_Sizes(face, pixelWidth, pixelHeight) != 0) {
        BW_LOG_ERROR("rich text: font %s has no size %u x %u", path.c_str(), pixelWidth, pixelHeight);
        FT_Done_Face(face);
        CloseFontFile(path);
        return nullptr;
    }
    BWRichFace* result = new BWRichFace();
    result->m_path = path;
    result->m_library = library;
    result->m_face = face;
    result->m_pixelWidth = pixelWidth;
    result->m_pixelHeight = pixelHeight;
    // None at the design size and above.
    result->m_smallScale = s < 1.0f ? 1.0f - s : 0.0f;
    return result;
}

void BWRichFace::AddPass(const BWRichPassParams& params)
{
    if (!m_renderer) {
        m_renderer = new BWRichGlyphRenderer();
    }
    m_renderer->AddPass(params);
    m_shaded = m_shaded || params.outline || params.offsetX || params.offsetY;
    unsigned margin = m_margin;
    if (params.outline) {
        margin = std::max<unsigned>(margin, static_cast<unsigned>((params.width + 64) / 64));
    }
    margin = std::max<unsigned>(margin, static_cast<unsigned>(std::abs(params.offsetX)));
    margin = std::max<unsigned>(margin, static_cast<unsigned>(std::abs(params.offsetY)));
    m_margin = margin;
}

bool BWRichFace::RenderGlyph(uint16_t character, BWRichBitmap** bitmap, BWRichGlyphMetrics& metrics)
{
    if (!m_face || !m_renderer || !bitmap) {
        return false;
    }
    FT_UInt index = FT_Get_Char_Index(m_face, character);
    if (index == 0) {
        return false;
    }
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    // Under the design size the strokes widen by a quarter of a pixel at half of it (to the right
    // and up), so that they show the text's own colour, not a blur of it, and a ring or a shadow
    // does not cover most of them. Plain text of under kPlainBoldPixels keeps its shape: its spaces
    // are a pixel or two, and bolder glyphs would run its words together.
    const FT_Pos embolden = m_shaded || m_pixelHeight >= kPlainBoldPixels ? static_cast<FT_Pos>(32.0f * m_smallScale) : 0;
    if (embolden > 0 && m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Outline_EmboldenXY(&m_face->glyph->outline, embolden, embolden) != 0) {
        return false;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(m_face->glyph, &glyph) != 0) {
        return false;
    }
    FT_Vector offset{0, 0};
    FT_Vector advance{0, 0};
    int error = m_renderer->RenderGlyph(glyph, bitmap, offset, advance);
    FT_Done_Glyph(glyph);
    if (error || !*bitmap) {
        delete *bitmap;
        *bitmap = nullptr;
        return false;
    }
    metrics.offsetX = static_cast<int32_t>(offset.x);
    metrics.offsetY = static_cast<int32_t>(offset.y) + static_cast<int32_t>(m_margin);
    metrics.width = (*bitmap)->GetInnerWidth();
    metrics.height = (*bitmap)->GetInnerHeight();
    metrics.advanceX = static_cast<int32_t>(advance.x);
    metrics.boxHeight = static_cast<int32_t>(advance.y);
    return true;
}

} // namespace brightwork
NS_EM_END
