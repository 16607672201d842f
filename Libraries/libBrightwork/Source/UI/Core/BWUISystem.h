// The root of the in-house UI: maps the frame onto the 960 x 640 design, owns the root layer with the
// six stacked screens, finds widgets by path, answers hit tests, plays the click sound and keeps the
// default font file. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "BWSingletonClass.h"
#include "EMGeometry.h"

namespace ember {
namespace brightwork {

class BWUILayer;
class BWUIScreen;
class BWUIWidget;

class BWUISystem : public BWSingletonClass<BWUISystem>
{
public:
    ~BWUISystem() override;

    bool Initialize(float frameWidth, float frameHeight, int fitMode);
    BWUILayer* GetRootLayer() { return m_rootLayer; }
    BWUIWidget* FindWidget(const char* path);
    BWUIWidget* HitTest(const EMCoord& point);
    void AddScreen(BWUIScreen* screen, int zOrder);
    const std::vector<BWUIScreen*>& GetScreens() const { return m_screens; }
    // Drops every capture of this widget (it is being destroyed).
    void ForgetWidget(BWUIWidget* widget);
    // A text field's own send or confirm button: the one widget the tap that closes the keyboard
    // may act on.
    void AddKeyboardConfirm(const BWUIWidget* widget);
    void RemoveKeyboardConfirm(const BWUIWidget* widget);
    bool IsKeyboardConfirm(const BWUIWidget* widget) const { return widget && m_keyboardConfirms.count(widget) > 0; }

    const EMExtent& GetFrameSize() const { return m_frameSize; }
    const EMExtent& GetUISize() const { return m_uiSize; }
    static const EMExtent& GetDesignSize();
    const EMCoord& GetUIOrigin() const { return m_uiOrigin; }
    float GetUIScale() const { return m_uiScale; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    int GetFitMode() const { return m_fitMode; }
    bool IsLandscape() const { return m_landscape != 0; }

    void SetDefaultFontFile(const char* file);
    const char* GetDefaultFontFile() const { return m_defaultFontFile.c_str(); }
    void SetClickSoundFile(const char* file);
    const std::string& GetClickSoundFile() const { return m_clickSoundFile; }
    void SetClickSoundEnabled(bool on) { m_clickSoundEnabled = on; }
    unsigned int PlayClickSound();
    void UnloadClickSound();
    // Empty when the name has no resource entry or no file at either root.
    static std::string GetSoundFilePath(const char* name);

    void SetShowUIDebugInfo(bool on) { m_showUIDebugInfo = on; }
    bool IsShowUIDebugInfo() const { return m_showUIDebugInfo; }

private:
    friend class BWSingletonClass<BWUISystem>;
    BWUISystem() {}

    std::vector<BWUIScreen*> m_screens;
    std::set<const BWUIWidget*> m_keyboardConfirms;
    BWUILayer* m_rootLayer = nullptr;
    EMExtent m_frameSize;
    EMExtent m_uiSize;
    EMCoord m_uiOrigin;
    int m_landscape = 0;
    int m_fitMode = 0;
    std::string m_defaultFontFile;
    std::string m_clickSoundFile;
    float m_uiScale = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_initialized = false;
    bool m_showUIDebugInfo = false;
    bool m_clickSoundEnabled = true;
};

} // namespace brightwork
} // namespace ember
