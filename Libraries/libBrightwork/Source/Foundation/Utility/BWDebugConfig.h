// The framework's reader of the optional "debug.xml" in the writable resource root: whether
// resources come from packages (always) and whether the engine shows its frame statistics.
// Loaded once at start-up on the main thread; a missing or broken file leaves everything off.
#pragma once

#include "BWSingletonClass.h"

NS_EM_BEGIN
namespace brightwork {

class BWDebugConfig : public BWSingletonClass<BWDebugConfig>
{
public:
    BWDebugConfig() = default;
    // Also deletes the shared BWXmlUtil instance.
    ~BWDebugConfig() override;

    // Loads the file the first time; later calls do nothing. Always true: start-up goes on.
    bool Initialize();
    bool IsReadPackageData() const { return true; }
    bool IsShowFPS() const { return m_loaded && m_found && m_showFPS; }

private:
    void Load(const char* path);

    bool m_loaded = false;
    bool m_found = false;
    bool m_showFPS = false;
};

} // namespace brightwork
NS_EM_END
