// The node that shows one rich text: it owns the mark-up and the label-wide style, limits, padding,
// alignment and line space, re-parses and re-lays out on every change, and draws its glyphs and
// pictures as quads through one atlas per (colour, texture). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EMAtlasNode.h"
#include "EMGeometry.h"
#include "EMNode.h"
#include "emColorTypes.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichElement;
class BWRichLabel;
class BWRichLayout;
class BWRichParser;

struct BWRichPadding
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class BWRichLabelDelegate
{
public:
    virtual ~BWRichLabelDelegate() {}
    // After each layout of a non-empty text.
    virtual void OnRichLabelLayout(BWRichLabel* label) = 0;
};

// The quads of one texture in one colour; rebuilt only after an element was added or it was cleared.
class BWRichAtlas : public EMAtlasNode
{
public:
    // Autoreleased; null without a texture.
    static BWRichAtlas* Create(EMTexture2D* texture, unsigned capacity);

    void AddElement(BWRichElement* element)
    {
        if (!element) {
            return;
        }
        m_elements.push_back(element);
        ++m_quadsToDraw;
        m_dirty = true;
    }
    void Clear();
    // Takes another texture, keeping the quad store and its GL buffers; null lets go of the texture.
    void SetAtlasTexture(EMTexture2D* texture);
    void draw() override;
    void updateAtlasValues() override;
    // How far its draw moves its quads, in its own units, under the current matrices: to a whole
    // window pixel.
    EMCoord GetPixelOffset() const;
    // The box of the quads it draws, in its own units, as the last update of its quads left them.
    const EMBounds& GetQuadsBox() const { return m_quadsBox; }
    bool IsDirty() const { return m_dirty; }
    const std::vector<BWRichElement*>& GetElements() const { return m_elements; }

private:
    bool InitWithTexture(EMTexture2D* texture, unsigned capacity);

    std::vector<BWRichElement*> m_elements;
    bool m_dirty = true;
    EMBounds m_quadsBox = EMBounds(0, 0, 0, 0);
};

class BWRichLabel : public EMNode
{
public:
    static BWRichLabel* Create();
    static BWRichLabel* CreateWithAttributes(const char* text, const char* fontFile, unsigned size, unsigned style,
                                             unsigned lineSpace, const emRgba8& color, const EMExtent& minSize,
                                             const EMExtent& maxSize, const BWRichPadding& padding,
                                             int horizontalAlign, int verticalAlign);

    BWRichLabel();
    ~BWRichLabel() override;
    bool init() override;
    // Atlases are made while the roots render, so that runs before the children draw.
    void visit() override;
    // True until the next visit has made the atlases for the current text.
    bool IsRenderPending() const { return m_renderPending; }

    void SetText(const char* text);
    void ClearText();
    void SetFontFile(const char* name);
    void SetFontSize(unsigned size);
    void SetFontStyle(unsigned style);
    void SetLineSpace(unsigned space);
    void SetFontColor(const emRgba8& color);
    void SetDimensions(const EMExtent& minSize, const EMExtent& maxSize);
    void SetTextPadding(float left, float top, float right, float bottom);
    void SetTextAlign(int horizontal, int vertical);
    void SetDelegate(BWRichLabelDelegate* delegate) { m_delegate = delegate; }

    const std::string& GetText() const { return m_text; }
    const std::string& GetFontFile() const { return m_fontFile; }
    const EMExtent& GetMinSize() const { return m_minSize; }
    const EMExtent& GetMaxSize() const { return m_maxSize; }
    int GetHorizontalAlign() const { return m_hAlign; }
    int GetVerticalAlign() const { return m_vAlign; }
    const BWRichPadding& GetTextPadding() const { return m_padding; }
    const emRgba8& GetFontColor() const { return m_fontColor; }
    unsigned GetFontSize() const { return m_fontSize; }
    unsigned GetFontStyle() const { return m_fontStyle; }
    unsigned GetLineSpace() const { return m_lineSpace; }
    BWRichLabelDelegate* GetDelegate() const { return m_delegate; }

    // The atlas of a texture in a colour (0xAARRGGBB), made on first use; null without a texture or
    // for colour 0.
    BWRichAtlas* GetAtlas(EMTexture2D* texture, uint32_t color)
    {
        // Runs of glyphs share an atlas; the last one is only ever set for a texture and a colour.
        if (m_lastAtlas && texture == m_lastAtlasTexture && color == m_lastAtlasColor) {
            return m_lastAtlas;
        }
        return FindOrMakeAtlas(texture, color);
    }
    const std::vector<BWRichAtlas*>& GetAtlases() const { return m_atlasList; }
    const std::vector<BWRichElement*>& GetRoots() const { return m_roots; }
    BWRichLayout* GetLayout() const { return m_layout; }

private:
    BWRichAtlas* FindOrMakeAtlas(EMTexture2D* texture, uint32_t color);
    void ClampDimensions();
    void UpdateContent();
    void ClearContent();
    void UpdateContentSize();

    EMExtent m_minSize;
    EMExtent m_maxSize;
    int m_hAlign = 1;
    int m_vAlign = 1;
    BWRichPadding m_padding;
    std::map<uint32_t, std::map<EMTexture2D*, BWRichAtlas*>> m_atlasMap;
    std::vector<BWRichAtlas*> m_atlasList;
    // The atlas the last element went to: runs of glyphs share one, so most look-ups stop here.
    EMTexture2D* m_lastAtlasTexture = nullptr;
    uint32_t m_lastAtlasColor = 0;
    BWRichAtlas* m_lastAtlas = nullptr;
    // Emptied atlases without a texture, kept so the next text need not make new GL buffers.
    std::vector<BWRichAtlas*> m_spareAtlases;
    std::vector<BWRichElement*> m_roots;
    std::string m_text;
    std::string m_fontFile;
    BWRichParser* m_parser = nullptr;
    BWRichLayout* m_layout = nullptr;
    BWRichLabelDelegate* m_delegate = nullptr;
    emRgba8 m_fontColor = {255, 255, 255, 255};
    unsigned m_fontSize = 18;
    unsigned m_fontStyle = 0;
    unsigned m_lineSpace = 5;
    // Set by a layout, cleared once the roots have handed their elements to the atlases.
    bool m_renderPending = false;
};

} // namespace brightwork
NS_EM_END
