/*
 * Lays out and draws the rich-text element tree, and recycles the memory of its glyphs. Attributes
 * are parsed first; Layout then walks the tree depth first, measuring elements, scoping font
 * changes and entering drawables into the layout. Layout also marks batched drawables dirty, and
 * the next Render hands the dirty ones to the atlas for their texture and colour, so Render has
 * nothing to submit for an element that was not laid out again. Elements own their children, while
 * textures and glyph cells are held by reference count.
 */
#include "BWRichElement.h"

#include "EMUTF8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "BWRichGlyphFont.h"
#include "BWRichGlyphPage.h"
#include "BWRichLabel.h"
#include "BWRichLayout.h"
#include "EMResourceManager.h"
#include "EMTexture2D.h"

NS_EM_BEGIN
namespace brightwork {

#if defined(__SANITIZE_ADDRESS__)
#define BW_RICH_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_RICH_POOL_ASAN 1
#endif
#endif
#ifdef BW_RICH_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define BW_RICH_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BW_RICH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BW_RICH_POISON(p, n) ((void)(p), (void)(n))
#define BW_RICH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Glyph blocks: each thread keeps a list of free ones; the chunks they are cut from stay for the
// life of the process, so a glyph freed on another thread than the one that made it only moves its
// block to that thread's list. A freed block is poisoned for the address sanitizer.
struct GlyphBlock
{
    // The link lies in the free block's own bytes, so the list needs no memory of its own.
    GlyphBlock* next;
};

// Rounded up to the strictest alignment, so every block cut from a chunk is aligned: with an
// alignment of 16, a 100-byte glyph would take (100 + 15) / 16 * 16 = 112 bytes.
constexpr size_t kGlyphBlockSize = (sizeof(BWRichGlyph) + alignof(std::max_align_t) - 1) /
                                   alignof(std::max_align_t) * alignof(std::max_align_t);
constexpr size_t kGlyphsPerChunk = 256;

thread_local GlyphBlock* t_freeGlyphs = nullptr;

[[gnu::noinline]] GlyphBlock* newGlyphChunk()
{
    static std::mutex lock;
    static std::vector<void*>* chunks = new std::vector<void*>(); // never freed: the blocks outlive any owner
    char* chunk = static_cast<char*>(::operator new(kGlyphBlockSize * kGlyphsPerChunk));
    {
        std::lock_guard<std::mutex> guard(lock);
        chunks->push_back(chunk);
    }
    GlyphBlock* head = nullptr;
    // Counts down from the last block, so the finished list starts at the chunk's lowest address
    // and hands blocks out in rising order.
    for (size_t i = kGlyphsPerChunk; i-- > 0;) {
        GlyphBlock* block = reinterpret_cast<GlyphBlock*>(chunk + i * kGlyphBlockSize);
        block->next = head;
        head = block;
    }
    // Poisoned only after the links are written; operator new lifts the poison block by block
    // before it reads a link.
    BW_RICH_POISON(chunk, kGlyphBlockSize * kGlyphsPerChunk);
    return head;
}

// "x,y" or one number for both; unreadable parts read 0, truncated toward zero.
void readPair(const std::string& text, int32_t& a, int32_t& b)
{
    size_t comma = text.find(',');
    a = static_cast<int32_t>(std::strtof(text.c_str(), nullptr));
    // strtof stops at the comma by itself, so "12.7,-3" gives 12 and -3, and "5" gives 5 and 5.
    b = comma == std::string::npos ? a : static_cast<int32_t>(std::strtof(text.c_str() + comma + 1, nullptr));
}

} // namespace

void BWRichTextureFrame::ReleaseTexture(EMTexture2D* texture)
{
    texture->release();
}

void BWRichTextureFrame::ReplaceTexture(EMTexture2D* texture)
{
    // Retained before the old one is released, so passing the texture already held cannot destroy
    // it in between.
    if (texture) {
        texture->retain();
    }
    EM_SAFE_RELEASE(m_texture);
    m_texture = texture;
}

BWRichElement::~BWRichElement()
{
    if (m_children) {
        for (BWRichElement* child : *m_children) {
            delete child;
        }
        delete m_children;
    }
}

void BWRichElement::ReserveChildren(size_t count)
{
    if (!m_children) {
        m_children = new std::vector<BWRichElement*>();
    }
    // Runs of text between tags reserve again and again: grow at least geometrically.
    const size_t needed = m_children->size() + count;
    if (needed > m_children->capacity()) {
        // With 10 children, room for 16 and 8 more to come, 18 are needed and 32 are reserved.
        m_children->reserve(std::max(needed, 2 * m_children->capacity()));
    }
}

void BWRichElement::Layout(BWRichLayout* layout)
{
    // Measured before the style is pushed, so an element measures under its parent's style and
    // only its children see the style it applies. The pop comes after the last child, which keeps
    // the change from reaching later siblings.
    OnMeasure(layout);
    const bool scope = layout && IsStyleScope();
    if (scope) {
        layout->PushStyle();
    }
    OnApplyStyle(layout);
    if (m_children) {
        for (BWRichElement* child : *m_children) {
            child->Layout(layout);
        }
    }
    if (scope) {
        layout->PopStyle();
    }
    if (OnLayoutEnd(layout) != 1) {
        return;
    }
    if (layout && IsDrawable()) {
        // Entered after its children, so drawables stand in the list in post-order.
        layout->AddDrawable(this);
    }
}

void BWRichElement::CacheLayoutKinds()
{
    // The known bit tells "read, and no kind applies" from "not read yet", which a plain 0 could
    // not.
    if (m_layoutKinds & kLayoutKnown) {
        return;
    }
    uint8_t kinds = 0;
    if (IsGlyph()) {
        kinds |= kLayoutGlyph;
        if (static_cast<const BWRichGlyph*>(this)->IsSpace()) {
            kinds |= kLayoutSpace;
        }
    }
    if (HasPointMetrics()) {
        kinds |= kLayoutPointMetrics;
    }
    if (IsLineBreak()) {
        kinds |= kLayoutLineBreak;
    }
    if (IsBatched()) {
        kinds |= kLayoutBatched;
    }
    m_layoutKinds = kinds | kLayoutKnown;
}

void BWRichElement::Render(BWRichLabel* label)
{
    if (!label) {
        return;
    }
    OnRenderBegin(label);
    if (m_children) {
        for (BWRichElement* child : *m_children) {
            child->Render(label);
        }
    }
    OnRenderEnd(label);
}

void BWRichBatchedDrawable::OnRenderBegin(BWRichLabel* label)
{
    if (!m_renderDirty) {
        return;
    }
    // Cleared before the texture check, so an element without a texture is not tried again at each
    // draw but waits for its next layout to set the flag.
    m_renderDirty = 0;
    if (!label || !m_frame.GetTexture()) {
        return;
    }
    if (BWRichAtlas* atlas = label->GetAtlas(m_frame.GetTexture(), m_color)) {
        atlas->AddElement(this);
    }
}

void BWRichFont::OnApplyStyle(BWRichLayout* layout)
{
    if (!layout || !layout->GetLabel()) {
        return;
    }
    // Edits the style that Layout pushed for this element, so the matching pop undoes it. A colour
    // of 0, kBWRichNoSize and an empty name each mean "not given" and keep the enclosing value.
    BWRichStyle& style = layout->GetCurrentStyle();
    if (m_color != 0) {
        style.color = m_color;
    }
    if (m_size != kBWRichNoSize) {
        style.size = m_size;
    }
    if (!m_fontName.empty()) {
        style.fontFile = m_fontName;
    }
}

void BWRichImage::OnMeasure(BWRichLayout*)
{
    if (m_name.empty()) {
        return;
    }
    EMTexture2D* texture = EMResourceManager::sharedResourceManager()->getTexture(m_name.c_str());
    if (!texture) {
        return;
    }
    m_frame.SetTexture(texture);
    // A zero size means not set, so the frame takes the whole texture and the metrics then take
    // the frame's size. A size from the mark-up is not zero and stays.
    if (m_frame.width == 0) {
        m_frame.width = static_cast<int32_t>(texture->getPixelsWide());
    }
    if (m_frame.height == 0) {
        m_frame.height = static_cast<int32_t>(texture->getPixelsHigh());
    }
    if (m_metrics.width == 0) {
        m_metrics.width = m_frame.width;
    }
    if (m_metrics.height == 0) {
        m_metrics.height = m_frame.height;
    }
    // A positive scale wins over a given size: a frame 64 wide at scale 0.5 measures 32.
    if (m_scaleX > 0.0f) {
        m_metrics.width = static_cast<int32_t>(m_scaleX * m_frame.width);
    }
    if (m_scaleY > 0.0f) {
        m_metrics.height = static_cast<int32_t>(m_scaleY * m_frame.height);
    }
    // The offset counts toward the advance, so an image moved right by 4 and 32 wide advances 36
    // and does not run into what follows.
    m_metrics.advanceX = m_metrics.offsetX + m_metrics.width;
    m_metrics.advanceY = 0;
}

bool BWRichElement::SetAttributes(const std::vector<std::string>& list)
{
    if (list.empty()) {
        return true;
    }
    std::map<std::string, std::string> attributes;
    // A last name without a value is dropped, and emplace keeps the first of duplicate names.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        attributes.emplace(list[i], list[i + 1]);
    }
    auto id = attributes.find("id");
    if (id != attributes.end()) {
        m_id = id->second;
    }
    return ParseAttributes(attributes);
}

bool BWRichFont::ParseAttributes(const std::map<std::string, std::string>& attributes)
{
    auto name = attributes.find("name");
    m_fontName = name != attributes.end() ? name->second : std::string();
    auto size = attributes.find("size");
    if (size != attributes.end()) {
        // An unreadable size keeps 18, the value at creation.
        unsigned value = 0;
        if (std::sscanf(size->second.c_str(), "%u", &value) == 1) {
            m_size = value;
        }
    } else {
        m_size = kBWRichNoSize;
    }
    auto color = attributes.find("color");
    unsigned value = 0;
    if (color == attributes.end() || std::sscanf(color->second.c_str(), "%x", &value) != 1) {
        // Zero makes OnApplyStyle keep the enclosing colour, so a missing or unreadable colour
        // changes nothing.
        value = 0;
    }
    m_color = value;
    return true;
}

bool BWRichImage::ParseAttributes(const std::map<std::string, std::string>& attributes)
{
    m_name.clear();
    m_scaleX = 0.0f;
    m_scaleY = 0.0f;
    auto it = attributes.find("src");
    if (it != attributes.end()) {
        m_name = it->second;
    }
    it = attributes.find("pos");
    if (it != attributes.end()) {
        readPair(it->second, m_metrics.offsetX, m_metrics.offsetY);
    }
    it = attributes.find("size");
    if (it != attributes.end()) {
        readPair(it->second, m_metrics.width, m_metrics.height);
    }
    it = attributes.find("scale");
    if (it != attributes.end()) {
        m_scaleX = std::strtof(it->second.c_str(), nullptr);
        // One number scales both axes; zero, negative or unreadable text leaves OnMeasure to use
        // the size instead.
        m_scaleY = m_scaleX;
    }
    return true;
}

void* BWRichGlyph::operator new(size_t size)
{
    // A derived class of another size goes to the general heap. operator delete makes the same
    // test, so memory returns to where it came from.
    if (size != sizeof(BWRichGlyph)) {
        return ::operator new(size);
    }
    GlyphBlock* block = t_freeGlyphs;
    if (!block) {
        block = newGlyphChunk();
    }
    BW_RICH_UNPOISON(block, kGlyphBlockSize);
    t_freeGlyphs = block->next;
    return block;
}

void BWRichGlyph::operator delete(void* pointer, size_t size)
{
    if (!pointer) {
        return;
    }
    if (size != sizeof(BWRichGlyph)) {
        ::operator delete(pointer);
        return;
    }
    GlyphBlock* block = static_cast<GlyphBlock*>(pointer);
    // The link must be written before the block is poisoned, as the sanitizer would report a write
    // after it.
    block->next = t_freeGlyphs;
    t_freeGlyphs = block;
    BW_RICH_POISON(block, kGlyphBlockSize);
}

BWRichGlyph::BWRichGlyph(uint16_t character)
    : m_character(character), m_wide(character >= 0x1100 && IsWideCharacter(character))
{
    // The known bit is set from the start, so CacheLayoutKinds returns at once and makes no
    // virtual calls for glyphs. A space gets 128 + 1 + 16 + 2 = 147, other characters 145.
    m_layoutKinds = kLayoutKnown | kLayoutGlyph | kLayoutBatched | (character == 32 ? kLayoutSpace : 0);
}

// Repeats the steps of BWRichElement::Layout, so a change to the order there has to be made here
// too.
void BWRichGlyph::Layout(BWRichLayout* layout)
{
    // The element's layout with the glyph's fixed answers: measured, no style scope, the
    // children, then a drawable.
    OnMeasure(layout);
    OnApplyStyle(layout);
    if (m_children) {
        for (BWRichElement* child : *m_children) {
            child->Layout(layout);
        }
    }
    if (OnLayoutEnd(layout) != 1) {
        return;
    }
    if (layout) {
        layout->AddDrawable(this);
    }
}

void BWRichGlyph::Render(BWRichLabel* label)
{
    if (!label) {
        return;
    }
    OnRenderBegin(label);
    if (m_children) {
        for (BWRichElement* child : *m_children) {
            child->Render(label);
        }
    }
    OnRenderEnd(label);
}

BWRichGlyph::~BWRichGlyph()
{
    if (m_cell) {
        m_cell->Release();
    }
}

void BWRichGlyph::SetCell(BWRichGlyphCell* cell)
{
    // Retained first, so setting the cell already held never drops its last reference.
    if (cell) {
        cell->Retain();
    }
    if (m_cell) {
        m_cell->Release();
    }
    m_cell = cell;
}

void BWRichGlyph::OnMeasure(BWRichLayout* layout)
{
    if (!layout) {
        return;
    }
    // A style whose font cannot be made still gets the fallback font's glyph.
    BWRichGlyphCell* cell = nullptr;
    if (BWRichGlyphFont* font = layout->GetCurrentFont()) {
        cell = font->GetGlyph(m_character);
    }
    if (!cell) {
        if (BWRichGlyphFont* fallback = layout->GetFallbackFont()) {
            cell = fallback->GetGlyph(m_character);
        }
    }
    if (!cell) {
        // Without a cell from either font the glyph keeps its earlier cell, metrics, frame and
        // colour.
        return;
    }
    // GetGlyph's reference becomes the glyph's own.
    if (m_cell) {
        m_cell->Release();
    }
    // Stored directly, because SetCell would retain once more and the cell would never be let go.
    m_cell = cell;
    const BWRichGlyphMetrics& m = cell->GetMetrics();
    m_metrics.offsetX = m.offsetX;
    m_metrics.offsetY = m.offsetY;
    m_metrics.width = m.width;
    m_metrics.height = m.height;
    m_metrics.advanceX = m.advanceX;
    m_metrics.advanceY = 0;
    // A cell without a page clears the texture, and OnRenderBegin then leaves the glyph out of the
    // atlas while its advance still takes up room.
    m_frame.SetTexture(cell->GetPage() ? cell->GetPage()->GetTexture() : nullptr);
    m_frame.x = cell->GetRect().x;
    m_frame.y = cell->GetRect().y;
    m_frame.width = cell->GetRect().width;
    m_frame.height = cell->GetRect().height;
    // Copied during layout, while the enclosing font's style is still pushed; by the time of
    // Render it has been popped.
    m_color = layout->ReadCurrentStyle().color;
}

bool BWRichGlyph::IsWideCharacter(uint16_t c)
{
    return emIsWideCharacter(c);
}

} // namespace brightwork
NS_EM_END
