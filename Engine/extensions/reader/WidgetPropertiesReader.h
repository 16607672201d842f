// The per-version builders of a GUI layout's widget tree: the class name of each node picks the widget
// and the options operation that sets it up from the node's options. The 0250 reader takes flat
// texture names (sprite frames or local files by "useMergedTexture"); the 0300 reader takes resource
// records and knows list and page views. One object reads one file. One header for the family: the
// two versions share every name and most of their steps. Main thread only.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "EMObject.h"

NS_EM_BEGIN
namespace gui {
class Widget;
}

namespace extension {

class WidgetPropertiesReader : public EMObject
{
public:
    // Widget trees deeper than this are cut (logged): no layout comes near it, and the parse refuses
    // documents nested deeper anyway.
    static constexpr int kMaxWidgetDepth = 256;

    virtual gui::Widget* buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                           const char* fileName) = 0;
    virtual gui::Widget* readWidgetNode(const rapidjson::Value& node) = 0;

    const std::string& getFilePath() const { return m_filePath; }

protected:
    // The file level shared by both versions; the version's own node reader builds the tree.
    gui::Widget* buildTree(const rapidjson::Value& document, const char* filePath, const char* fileName);
    // The layout folder before a local file name; null for an empty or missing name.
    std::string localPath(const char* name) const;

    std::string m_filePath;
    int m_depth = 0;
};

class WidgetPropertiesReader0250 : public WidgetPropertiesReader
{
public:
    gui::Widget* buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                   const char* fileName) override;
    gui::Widget* readWidgetNode(const rapidjson::Value& node) override;

    virtual void applyWidgetOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelBMFontOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options);

private:
    // A texture name of the widget's options: a sprite-frame name unchanged when the widget uses
    // merged textures, else a local file; null for an empty or missing name.
    struct Texture
    {
        std::string name;
        bool present = false;
        int type = 0;
        const char* get() const { return present ? name.c_str() : nullptr; }
    };
    Texture texture(const rapidjson::Value& options, const char* key) const;
};

class WidgetPropertiesReader0300 : public WidgetPropertiesReader
{
public:
    gui::Widget* buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                   const char* fileName) override;
    gui::Widget* readWidgetNode(const rapidjson::Value& node) override;

    virtual void applyWidgetOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelBMFontOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyPageViewOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options);
    virtual void applyListViewOptions(gui::Widget* widget, const rapidjson::Value& options);

private:
    // A resource record ("resourceType", "path") under the key: type 0 a local file (null for an
    // empty or missing path), type 1 a sprite-frame name unchanged; other types load nothing.
    struct Texture
    {
        std::string name;
        bool present = false;
        bool loads = false;
        int type = 0;
        const char* get() const { return present ? name.c_str() : nullptr; }
    };
    Texture record(const rapidjson::Value& options, const char* key) const;
};

} // namespace extension
NS_EM_END
