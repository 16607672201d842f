// The toasts ("ToastWnd", "Toast.xml"): short rich-text messages over every screen that stack
// upwards, stay fully visible, fade out and vanish. Label/background pairs are cloned from the
// layout's two templates and pooled: active toasts plus free pairs never exceed the maximum count.
// Resident, on the popup screen. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIPanel;
class BWUIRichLabel;
} }

struct ToastItem
{
    float stayElapsed = 0.0f;
    float eraseElapsed = 0.0f;
    ember::brightwork::BWUIRichLabel* label = nullptr; // one reference held
    ember::brightwork::BWUIPanel* background = nullptr; // one reference held
    bool laidOut = false;
};

class ToastController : public GameController
{
public:
    ToastController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ToastController() override;

    // A null or empty text is ignored.
    void ShowText(const char* text);
    // The language text of the id; nothing without it.
    void ShowTextId(uint32_t textId);

    const std::list<std::string>& GetPendingTexts() const { return m_pendingTexts; }
    const std::list<ToastItem>& GetActiveToasts() const { return m_activeToasts; }
    size_t GetFreePairCount() const { return m_freePairs.size(); }
    size_t GetClonedPairCount() const { return m_clonedPairs; }
    float GetStayTime() const { return m_stayTime; }
    float GetEraseTime() const { return m_eraseTime; }
    unsigned GetMaxCount() const { return m_maxCount; }

    void Update(float dt) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;

private:
    void Show(const char* text);
    void ReadSettings();
    bool TakePair(ember::brightwork::BWUIRichLabel*& label, ember::brightwork::BWUIPanel*& background);
    void LayoutToasts();
    void RemoveToast(std::list<ToastItem>::iterator it);
    void DropPair(ToastItem& item);

    ember::brightwork::BWUIEventWedge<ToastController> m_wedge;
    std::list<std::string> m_pendingTexts;
    std::list<ToastItem> m_activeToasts;
    std::list<ToastItem> m_freePairs;
    ember::brightwork::BWUIRichLabel* m_textTemplate = nullptr;
    ember::brightwork::BWUIPanel* m_backgroundTemplate = nullptr;
    float m_textBaseHeight = 0.0f;
    float m_backgroundBaseHeight = 0.0f;
    float m_stayTime = 3.0f;
    float m_eraseTime = 3.0f;
    unsigned m_maxCount = 7;
    size_t m_clonedPairs = 0;
};
