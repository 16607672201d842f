// A short text drawn from a character-map image (counters, levels, prices), centred in the widget
// and scaled uniformly until it touches the widget's rectangle on one axis. The engine label is a
// plain engine child, not one of the widget's children. Main thread only.
#pragma once

#include <string>

#include "BWUIWidget.h"

namespace ember {
class EMLabelAtlas;
namespace brightwork {

class BWUIAtlasLabel : public BWUIWidget
{
public:
    BWUIAtlasLabel();
    ~BWUIAtlasLabel() override;
    static BWUIAtlasLabel* create();
    bool init() override;

    void UpdateSize() override;
    void CopyExtraFrom(BWUIWidget* source) override;
    BWUIWidget* CreateInstance() override { return BWUIAtlasLabel::create(); }

    void SetCharMap(const char* text, const char* charMapFile, int charWidth, int charHeight, int startChar);
    void SetText(const char* text);
    void FitLabel();

    EMLabelAtlas* GetLabel() { return m_label; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetCharMapFile() const { return m_charMapFile; }
    int GetStartChar() const { return m_startChar; }
    int GetCharWidth() const { return m_charWidth; }
    int GetCharHeight() const { return m_charHeight; }

private:
    void CreateLabel();
    void ReinitLabel();

    EMLabelAtlas* m_label = nullptr;
    std::string m_text;
    std::string m_charMapFile;
    int m_startChar = 0;
    int m_charWidth = 0;
    int m_charHeight = 0;
};

} // namespace brightwork
} // namespace ember
