// The element tree of a rich-text mark-up: the base element, the batched drawables (glyph,
// image, animation) and the grouping tags. Trees are built by the parser and owned by the label
// that parsed them. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
class EMTexture2D;
namespace brightwork {

class BWRichLabel;
class BWRichLayout;

struct BWRichMetrics
{
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A retained texture and the source rectangle on it, in texture pixels.
class BWRichTextureFrame
{
public:
    BWRichTextureFrame() = default;
    ~BWRichTextureFrame()
    {
        if (m_texture) {
            ReleaseTexture(m_texture);
        }
    }
    BWRichTextureFrame(const BWRichTextureFrame&) = delete;
    BWRichTextureFrame& operator=(const BWRichTextureFrame&) = delete;

    // Every glyph of a layout sets its page's texture: the same texture again costs nothing.
    void SetTexture(EMTexture2D* texture)
    {
        if (texture != m_texture) {
            ReplaceTexture(texture);
        }
    }
    EMTexture2D* GetTexture() const { return m_texture; }

    static void ReleaseTexture(EMTexture2D* texture);
    void ReplaceTexture(EMTexture2D* texture);

    EMTexture2D* m_texture = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class BWRichElement
{
public:
    BWRichElement() = default;
    virtual ~BWRichElement();
    BWRichElement(const BWRichElement&) = delete;
    BWRichElement& operator=(const BWRichElement&) = delete;

    // Measures, applies the style scope, lays out the children, then enters the layout's drawables.
    virtual void Layout(BWRichLayout* layout);
    // Hands every element laid out since the last draw to its atlas.
    virtual void Render(BWRichLabel* label);
    // An attribute list of name, value, name, value ...; an empty list leaves the element as made.
    virtual bool SetAttributes(const std::vector<std::string>& list);
    virtual bool IsBatched() const { return false; }
    virtual bool IsRoot() const { return false; }
    virtual bool IsLineBreak() const { return false; }
    virtual bool IsGlyph() const { return false; }
    virtual bool HasPointMetrics() const { return false; }
    virtual bool IsBreakable() const { return true; }
    virtual int32_t GetBottom() const { return 0; }
    virtual void OnRenderBegin(BWRichLabel*) {}
    virtual void OnRenderEnd(BWRichLabel*) {}
    virtual void OnMeasure(BWRichLayout*) {}
    virtual void OnApplyStyle(BWRichLayout*) {}
    // 1 enters the element into the layout's drawables.
    virtual int OnLayoutEnd(BWRichLayout*) { return 0; }
    virtual bool ParseAttributes(const std::map<std::string, std::string>&) { return true; }
    virtual bool IsDrawable() const { return false; }
    virtual bool IsStyleScope() const { return false; }

    // Only a child without a parent is taken.
    void AddChild(BWRichElement* child)
    {
        if (!child || child->m_parent || child == this) {
            return;
        }
        if (!m_children) {
            m_children = new std::vector<BWRichElement*>();
        }
        m_children->push_back(child);
        child->m_parent = this;
    }
    // Room for this many more children, so a run of glyphs is appended without regrowing.
    void ReserveChildren(size_t count);
    BWRichElement* GetParent() const { return m_parent; }
    const std::vector<BWRichElement*>* GetChildren() const { return m_children; }
    void SetPosition(int32_t x, int32_t y)
    {
        m_x = x;
        m_y = y;
    }
    int32_t GetPositionX() const { return m_x; }
    int32_t GetPositionY() const { return m_y; }
    BWRichMetrics& GetMetrics() { return m_metrics; }
    const BWRichMetrics& GetMetrics() const { return m_metrics; }
    BWRichTextureFrame& GetTextureFrame() { return m_frame; }
    const std::string& GetId() const { return m_id; }
    uint32_t GetColor() const { return m_color; }
    void SetColor(uint32_t color) { m_color = color; }
    bool IsRenderDirty() const { return m_renderDirty != 0; }
    void SetRenderDirty(bool dirty) { m_renderDirty = dirty ? 1 : 0; }

    // What the line breaker asks of a drawable again and again, read once from the virtual
    // operations when it enters a layout's drawables.
    enum LayoutKind : uint8_t
    {
        kLayoutGlyph = 1,
        kLayoutSpace = 2,
        kLayoutPointMetrics = 4,
        kLayoutLineBreak = 8,
        kLayoutBatched = 16,
        kLayoutKnown = 128, // read already, or set ahead by classes whose kinds cannot change
    };
    void CacheLayoutKinds();
    bool HasLayoutKind(LayoutKind kind) const { return (m_layoutKinds & kind) != 0; }

protected:
    std::vector<BWRichElement*>* m_children = nullptr; // made on first use
    BWRichElement* m_parent = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    BWRichMetrics m_metrics;
    BWRichTextureFrame m_frame;
    std::string m_id;
    uint8_t m_renderDirty = 0;
    uint8_t m_layoutKinds = 0;
    uint32_t m_color = 0xFFFFFFFF;
};

class BWRichBatchedDrawable : public BWRichElement
{
public:
    bool IsBatched() const override { return true; }
    void OnRenderBegin(BWRichLabel* label) override;
    int OnLayoutEnd(BWRichLayout*) override
    {
        m_renderDirty = 1;
        return 1;
    }
    bool IsDrawable() const override { return true; }
};

// "size" absent: no size given.
static const unsigned kBWRichNoSize = 2147483647u;

class BWRichFont : public BWRichElement
{
public:
    void OnApplyStyle(BWRichLayout* layout) override;
    bool ParseAttributes(const std::map<std::string, std::string>& attributes) override;
    bool IsStyleScope() const override { return true; }
    const std::string& GetFontName() const { return m_fontName; }
    unsigned GetSize() const { return m_size; }

private:
    std::string m_fontName;
    unsigned m_size = 18;
};

class BWRichImage : public BWRichBatchedDrawable
{
public:
    bool HasPointMetrics() const override { return true; }
    void OnMeasure(BWRichLayout* layout) override;
    bool ParseAttributes(const std::map<std::string, std::string>& attributes) override;
    const std::string& GetName() const { return m_name; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }

private:
    std::string m_name;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
};

class BWRichGlyphCell;

class BWRichGlyph : public BWRichBatchedDrawable
{
public:
    explicit BWRichGlyph(uint16_t character);
    ~BWRichGlyph() override;
    // Every text change frees and makes a glyph per character: their blocks are recycled.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    // Glyphs are most of every text, so their layout and render call the glyph's own answers
    // directly; those answers are therefore the same for every kind of glyph.
    void Layout(BWRichLayout* layout) override;
    void Render(BWRichLabel* label) override;
    bool IsBatched() const final { return true; }
    bool IsRoot() const final { return false; }
    bool IsLineBreak() const final { return false; }
    bool IsGlyph() const final { return true; }
    bool HasPointMetrics() const final { return false; }
    bool IsBreakable() const override { return m_wide; }
    int32_t GetBottom() const override { return m_metrics.offsetY - m_metrics.height; }
    void OnRenderBegin(BWRichLabel* label) final { BWRichBatchedDrawable::OnRenderBegin(label); }
    void OnRenderEnd(BWRichLabel*) final {}
    void OnMeasure(BWRichLayout* layout) override;
    void OnApplyStyle(BWRichLayout*) final {}
    int OnLayoutEnd(BWRichLayout* layout) final { return BWRichBatchedDrawable::OnLayoutEnd(layout); }
    bool IsDrawable() const final { return true; }
    bool IsStyleScope() const final { return false; }
    uint16_t GetCharacter() const { return m_character; }
    bool IsWide() const { return m_wide; }
    bool IsSpace() const { return m_character == 32; }
    // Retains the new cell, releases the old one.
    void SetCell(BWRichGlyphCell* cell);
    BWRichGlyphCell* GetCell() const { return m_cell; }

    static bool IsWideCharacter(uint16_t character);

private:
    uint16_t m_character = 0;
    bool m_wide = false;
    BWRichGlyphCell* m_cell = nullptr;
};

class BWRichAnimation : public BWRichBatchedDrawable
{
};

class BWRichBreakLine : public BWRichElement
{
public:
    bool IsLineBreak() const override { return true; }
    int OnLayoutEnd(BWRichLayout*) override { return 1; }
    bool IsDrawable() const override { return true; }
};

class BWRichRoot : public BWRichElement
{
public:
    bool IsRoot() const override { return true; }
    bool IsLineBreak() const override { return true; }
};

class BWRichBold : public BWRichElement
{
};

class BWRichItalic : public BWRichElement
{
};

class BWRichUnderLine : public BWRichElement
{
};

class BWRichNotSupport : public BWRichElement
{
};

} // namespace brightwork
NS_EM_END
