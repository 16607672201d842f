// A text drawn with glyphs cut from one bitmap-font atlas: one sprite per glyph, children of the
// label's own batch, laid out with kerning, wrapped at a width and aligned per line, with colour
// and opacity carried to the glyphs. Glyph sprites carry their character's index as tag and z order
// and are hidden, never removed, when a text gets shorter. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMFontDefinition.h"
#include "EMLabelAtlas.h"
#include "EMRGBAProtocol.h"
#include "EMSpriteBatchNode.h"

NS_EM_BEGIN

class EMBMFontConfiguration;
class EMSprite;

class EMLabelBMFont : public EMSpriteBatchNode, public EMLabelProtocol, public EMRGBAProtocol
{
public:
    EMLabelBMFont() {}
    ~EMLabelBMFont() override;

    // No font and an empty text.
    static EMLabelBMFont* create();

    bool init() override;
    // Without a font file the label keeps no glyphs; may be called again to change the font.
    bool initWithString(const char* text, const char* fntFile, float width, EMTextHAlign alignment,
                        const EMCoord& imageOffset);

    void setString(const char* text) override;
    virtual void setString(const char* text, bool update);
    const char* getString() override { return m_initialStringUTF8.c_str(); }
    virtual void setText(const char* text) { setString(text, true); }
    virtual void updateLabel();
    virtual void setAlignment(EMTextHAlign alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    bool isOpacityModifyRGB() override { return m_isOpacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override;
    unsigned char getOpacity() override { return m_realOpacity; }
    unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    // Answers false whatever the stored flag says; setOpacity reads the stored flag.
    bool isCascadeOpacityEnabled() override { return false; }
    void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
    const emRgb8& getColor() override { return m_realColor; }
    const emRgb8& getDisplayedColor() override { return m_displayedColor; }
    void setColor(const emRgb8& color) override;
    void updateDisplayedColor(const emRgb8& parentColor) override;
    bool isCascadeColorEnabled() override { return false; }
    void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }
    virtual void setUTF16String(const uint16_t* text, bool update);

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using EMNode::setScale;
    void setAnchorPoint(const EMCoord& anchor) override;

    int32_t kerningBetween(uint16_t first, uint16_t second) const;
    const char* getFntFile() const { return m_fntFile.c_str(); }
    // The text as laid out, after line breaking (never null).
    std::vector<uint16_t> getDisplayedText() const;
    EMBMFontConfiguration* getConfiguration() const { return m_configuration; }

protected:
    void layoutGlyphs();
    void wrapLines();
    void alignLines();
    // Visible glyph sprites by tag; null where a character has none.
    std::vector<EMSprite*> visibleGlyphsByTag();

    uint16_t* m_string = nullptr;
    std::string m_fntFile;
    uint16_t* m_initialString = nullptr;
    std::string m_initialStringUTF8;
    EMTextHAlign m_alignment = kEMTextAlignmentCenter;
    float m_width = -1.0f;
    EMBMFontConfiguration* m_configuration = nullptr;
    bool m_lineBreakWithoutSpaces = false;
    EMCoord m_imageOffset;
    unsigned char m_displayedOpacity = 255;
    unsigned char m_realOpacity = 255;
    emRgb8 m_displayedColor = {255, 255, 255};
    emRgb8 m_realColor = {255, 255, 255};
    bool m_cascadeColorEnabled = true;
    bool m_cascadeOpacityEnabled = true;
    bool m_isOpacityModifyRGB = false;
};

NS_EM_END
