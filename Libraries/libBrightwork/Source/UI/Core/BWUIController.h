// The base of every screen: bound to one layout file and one window ID, it reads the layout on its
// first open, preloads the images the window names, has the loader build the window, puts it on the
// contain screen and plays an open effect on the window's frame while UI input is blocked; it closes
// with a close effect, receives notifications and keeps a parameter bundle. Its factory creates,
// owns and destroys it. Main thread only (the loads run on the loader threads and answer here).
#pragma once

#include <string>
#include <vector>

#include "BWObserver.h"
#include "EMObject.h"

namespace ember {
class EMFiniteTimeAction;
class EMTexture2D;
namespace brightwork {

class BWBundle;
class BWUIFrame;
class BWUIWindow;

enum BWUIControllerEffect { kBWEffectNone = 0, kBWEffectScale = 1, kBWEffectFade = 2 };

class BWUIController : public EMObject
{
public:
    BWUIController(const char* layoutFile, const char* windowId, BWBundle* bundle);
    ~BWUIController() override;

    virtual void Destroy();
    virtual void HandleNotification(const char* name, EMObject* data);
    virtual void Update(float dt) {}
    virtual void _OnOpenBegin() {}
    virtual void _OnCloseBegin() {}
    virtual void _OnLayoutLoaded() {}
    virtual void _OnOpened() {}
    virtual void _OnClosed() {}
    virtual void _OnDestroy() {}
    virtual void OnNotification(const char* name, EMObject* data) {}

    void SetBundle(BWBundle* bundle);
    BWBundle* GetBundle() { return m_bundle; }

    bool Open(int effect);
    bool OpenDefault() { return Open(kBWEffectNone); }
    bool Close(int effect);
    bool CloseDefault() { return Close(kBWEffectNone); }
    void LoadLayout();

    bool IsOpened() const { return m_opened; }
    bool IsOpening() const { return m_opening; }
    bool IsClosing() const { return m_closing; }
    bool IsResident() const { return m_resident; }
    void SetResident(bool on) { m_resident = on; }
    bool IsActive() const { return m_opened || m_opening || m_closing || m_effectRunning; }
    bool IsDestroyed() const { return m_destroyed; }
    bool IsLayoutLoaded() const { return m_layoutLoaded; }

    BWUIWindow* GetWindow() { return m_window; }
    BWUIFrame* GetFrame() { return m_frame; }
    const std::string& GetLayoutFile() const { return m_layoutFile; }
    const std::string& GetWindowId() const { return m_windowId; }
    const std::vector<std::string>& GetImageList() const { return m_imageList; }
    const std::vector<std::string>& GetFailedImages() const { return m_failedImages; }
    size_t GetLoadedTextureCount() const { return m_loadedTextures.size(); }
    // What registers with the notification centre for this controller.
    BWObserver* GetObserver() { return &m_observer; }

    // Loader and scheduler callbacks.
    void _OnLayoutFileRead(const char* name, unsigned char* data, int size);
    void _OnTextureLoaded(EMTexture2D* texture, const char* path, const char* plistName, const char* resourceName,
                          bool isSheet);
    void _AyalysisConfig();
    void _OnCheckTextureLoaded(float dt);

private:
    // The observer part: the centre's entry leads here, and nothing passes once destroyed, also
    // within the delivery that destroyed the controller (removals made then are deferred).
    class Observer : public BWObserver
    {
    public:
        explicit Observer(BWUIController* owner) : m_owner(owner) {}
        void OnNotification(const char* name, EMObject* data) override;

    private:
        BWUIController* m_owner;
    };

    void RebuildOpenAction();
    void RebuildCloseAction();
    EMFiniteTimeAction* BuildOpenAction(int effect);
    EMFiniteTimeAction* BuildCloseAction(int effect);
    void RunOpenAction();
    void RunCloseAction();
    void RequestImages();
    void ReleaseLoadedTextures();
    void DisableWindow();
    void SetInputBlocked(bool on);
    void FreeLayoutText();

    // Steps of the effect sequences.
    void StepOpenBegin();
    void StepShow();
    void StepShowScaled();
    void StepShowFaded();
    void StepOpenEnd();
    void StepCloseBegin();
    void StepCloseAnchor();
    void StepHide();
    void StepCloseEnd();

    // Held from its build until Destroy: a window without a frame is never placed on a screen, and
    // Destroy must not reach a window that the end of a frame has freed.
    BWUIWindow* m_window = nullptr;
    BWUIFrame* m_frame = nullptr;
    BWBundle* m_bundle = nullptr;
    EMFiniteTimeAction* m_openAction = nullptr;
    EMFiniteTimeAction* m_closeAction = nullptr;
    int m_openEffect = kBWEffectNone;
    int m_closeEffect = kBWEffectNone;
    char* m_layoutText = nullptr;
    std::vector<std::string> m_imageList;
    std::vector<std::string> m_failedImages;
    std::vector<EMTexture2D*> m_loadedTextures;
    std::string m_layoutFile;
    std::string m_windowId;
    bool m_layoutLoaded = false;
    bool m_opened = false;
    bool m_effectRunning = false;
    bool m_opening = false;
    bool m_closing = false;
    bool m_resident = false;
    bool m_destroyed = false;
    Observer m_observer{ this };
};

} // namespace brightwork
} // namespace ember
