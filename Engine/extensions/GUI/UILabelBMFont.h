// The GUI bitmap-font text widget; a text given before the font file shows once the font is set.
// Main thread only.
#pragma once

#include <string>

#include "EMLabelBMFont.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// Keeps the text in the widget as well as in the label node, since the node cannot show it before
// a font is loaded.
class LabelBMFont : public Widget
{
public:
    LabelBMFont() {}
    ~LabelBMFont() override {}

    static LabelBMFont* create();
    void initRenderer() override;

    void setFntFile(const char* fileName);
    void setText(const char* value);
    // Reads the widget's copy, so a text set before the font is reported too; the pointer lasts
    // until the next setText.
    const char* getStringValue() const { return m_stringValue.c_str(); }

    void setAnchorPoint(const EMCoord& point) override;
    const EMExtent& getContentSize() const override { return m_labelBMFontRenderer->getContentSize(); }
    EMNode* getVirtualRenderer() override { return m_labelBMFontRenderer; }
    std::string getDescription() const override { return "LabelBMFont"; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return LabelBMFont::create(); }
    void copyOwnProperties(Widget* model) override;

    EMLabelBMFont* getRenderer() { return m_labelBMFontRenderer; }

protected:
    void fitRenderer();

    EMLabelBMFont* m_labelBMFontRenderer = nullptr;
    // Turns true at the first font that loads and stays true, also when a later font file fails.
    bool m_fntFileHasInit = false;
    std::string m_fntFileName;
    std::string m_stringValue;
};

} // namespace gui
NS_EM_END
