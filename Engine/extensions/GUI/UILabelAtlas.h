// The GUI character-map text widget, drawn by an atlas label that stays empty until it is given its
// string, map and item sizes. Main thread only.
#pragma once

#include <string>

#include "EMLabelAtlas.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// An atlas label made without initialising: it draws only once it has a texture atlas, and an opacity
// passed down from its parent becomes its own instead of combining with it.
class UIEMLabelAtlas : public EMLabelAtlas
{
public:
    static UIEMLabelAtlas* create();
    void setProperty(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                     unsigned int itemHeight, const std::string& startCharMap);
    void draw() override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
};

class LabelAtlas : public Widget
{
public:
    LabelAtlas() {}
    ~LabelAtlas() override {}

    static LabelAtlas* create();
    void initRenderer() override;

    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setStringValue(const std::string& value);
    const char* getStringValue() { return m_laberAtlasRenderer->getString(); }

    void setAnchorPoint(const EMCoord& point) override;
    const EMExtent& getContentSize() const override { return m_laberAtlasRenderer->getContentSize(); }
    EMNode* getVirtualRenderer() override { return m_laberAtlasRenderer; }
    std::string getDescription() const override { return "LabelAtlas"; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return LabelAtlas::create(); }
    void copyOwnProperties(Widget* model) override;

protected:
    void fitRenderer();

    UIEMLabelAtlas* m_laberAtlasRenderer = nullptr;
    std::string m_stringValue;
    std::string m_charMapFileName;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    std::string m_startCharMap;
};

} // namespace gui
NS_EM_END
