// Reads a GUI editor's JSON layout file into a tree of GUI widgets: loads the sprite sheets the layout
// names, remembers its design size, builds the tree with the reader of the file's version, and hands
// the file's animation list with the root widget to the action timeline. Main thread only.
#pragma once

#include <string>

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMDictionary;

namespace gui {
class Widget;
}

namespace extension {

class GUIReader : public EMObject
{
public:
    static GUIReader* getInstance();
    // Destroys the one reader; the next getInstance makes a fresh one.
    static void purge();

    ~GUIReader() override;

    // The root widget of the file (autoreleased, not kept by the reader), or null.
    gui::Widget* readLayoutFile(const char* fileName);
    // a.b.c.d as a * 1000 + b * 100 + c * 10 + d; 0 for a text shorter than 7 characters.
    int versionNumber(const char* version) const;
    void storeDesignSize(const char* fileName, const EMExtent& size);
    // The stored "{w,h}" text of a file, or null.
    const char* getDesignSizeText(const char* fileName) const;
    const std::string& getFilePath() const { return m_filePath; }

private:
    GUIReader();

    std::string m_filePath;
    EMDictionary* m_fileDesignSizes = nullptr;
};

} // namespace extension
NS_EM_END
