// The engine's one store of configuration values and GL capabilities: the version and build flags set
// at creation, the "gl." keys gathered from the live context, and typed lookups with a default.
// Main thread only.
#pragma once

#include "EMObject.h"

#include <string>

NS_EM_BEGIN

class EMDictionary;
class EMObject;

class EMConfiguration : public EMObject
{
public:
    EMConfiguration() = default;
    ~EMConfiguration() override;

    static EMConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    bool init();
    // Needs a current GL context; the director calls it when it gets its GL view.
    void gatherGPUInfo();

    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    bool getBool(const char* key, bool defaultValue = false) const;
    double getNumber(const char* key, double defaultValue = 0.0) const;
    // The raw stored value, or null.
    EMObject* getObject(const char* key) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }
    // Substring test of the driver's extensions text (false before gatherGPUInfo).
    bool checkForGLExtension(const std::string& searchName) const;

private:
    int m_nMaxTextureSize = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    const char* m_pGlExtensions = nullptr;
    EMDictionary* m_pValueDict = nullptr;
};

NS_EM_END
