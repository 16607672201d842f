/*
 * Keeps one shared dictionary of settings and GL facts and answers typed questions about it.
 * Creating the shared object stores the version and build flags; gatherGPUInfo later adds what the
 * driver reports, both as dictionary entries and as members. The typed getters go through
 * getObject, test the stored class and fall back to the caller's default. Until gatherGPUInfo has
 * run, the GL members keep their zero or false initial values and extension tests fail.
 */
#include "EMConfiguration.h"

#include "EMBool.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMDouble.h"
#include "EMGL.h"
#include "EMInteger.h"
#include "EMString.h"
#include "EMVersion.h"

#include <cstring>

NS_EM_BEGIN

namespace {

EMConfiguration* s_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES_APPLE and GL_MAX_SAMPLES share this value.
const GLenum kMaxSamplesEnum = 0x8D57;

// Values are stored with their creation reference handed to the dictionary, not autoreleased: the
// configuration is built before the director pushes the first pool.
void store(EMDictionary* dict, EMObject* value, const char* key)
{
    // The object arrives with one reference from new. The dictionary must take its own here before
    // the release below, or the value would be destroyed while being stored.
    dict->setObject(value, key);
    value->release();
}

EMString* glText(GLenum name)
{
    // glGetString may answer null, for instance without a current context; the entry then becomes
    // an empty string rather than being built from a null pointer.
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return new EMString(s ? s : "");
}

} // namespace

EMConfiguration::~EMConfiguration()
{
    EM_SAFE_RELEASE(m_pValueDict);
}

EMConfiguration* EMConfiguration::sharedConfiguration()
{
    if (!s_sharedConfiguration) {
        // The pointer is set before init runs, so a request for the shared object during init gets
        // this one instead of starting a second.
        s_sharedConfiguration = new EMConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void EMConfiguration::purgeConfiguration()
{
    EM_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

bool EMConfiguration::init()
{
    m_pValueDict = new EMDictionary();
    store(m_pValueDict, new EMString(emberVersion()), "ember.version");
    store(m_pValueDict, new EMBool(false), "ember.compiled_with_profiler");
    store(m_pValueDict, new EMBool(true), "ember.compiled_with_gl_state_cache");
    return true;
}

void EMConfiguration::gatherGPUInfo()
{
    store(m_pValueDict, glText(GL_VENDOR), "gl.vendor");
    store(m_pValueDict, glText(GL_RENDERER), "gl.renderer");
    store(m_pValueDict, glText(GL_VERSION), "gl.version");

    // Must be fetched before the extension checks below, which all search this text. The driver
    // owns the string, so it is never freed here.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    store(m_pValueDict, new EMInteger(m_nMaxTextureSize), "gl.max_texture_size");
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
    store(m_pValueDict, new EMInteger(m_nMaxTextureUnits), "gl.max_texture_units");

    // A context that does not know the samples enum answers GL_INVALID_ENUM: store 0 and leave no
    // error behind for the next check.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint samples = 0;
    glGetIntegerv(kMaxSamplesEnum, &samples);
    if (glGetError() != GL_NO_ERROR) {
        samples = 0;
    }
    m_nMaxSamplesAllowed = samples;
    store(m_pValueDict, new EMInteger(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    store(m_pValueDict, new EMBool(m_bSupportsPVRTC), "gl.supports_PVRTC");
    // Set without asking the driver, unlike the flags around it.
    m_bSupportsNPOT = true;
    store(m_pValueDict, new EMBool(m_bSupportsNPOT), "gl.supports_NPOT");
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    store(m_pValueDict, new EMBool(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    store(m_pValueDict, new EMBool(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
    // The vendor prefix is left out on purpose of the substring match, so
    // GL_OES_vertex_array_object counts as well as other vendors' spellings.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    store(m_pValueDict, new EMBool(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

bool EMConfiguration::checkForGLExtension(const std::string& searchName) const
{
    return m_pGlExtensions && std::strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

EMObject* EMConfiguration::getObject(const char* key) const
{
    // A null key has to be caught before the std::string is built from it. The null result then
    // fails every dynamic_cast in the typed getters, which gives the default.
    if (!key || !m_pValueDict) {
        return nullptr;
    }
    return m_pValueDict->objectForKey(std::string(key));
}

const char* EMConfiguration::getCString(const char* key, const char* defaultValue) const
{
    if (EMString* s = dynamic_cast<EMString*>(getObject(key))) {
        return s->getCString();
    }
    return defaultValue;
}

// Only booleans and strings convert. An integer entry such as "gl.max_texture_size" yields the
// default, even when it is not zero.
bool EMConfiguration::getBool(const char* key, bool defaultValue) const
{
    EMObject* value = getObject(key);
    if (EMBool* b = dynamic_cast<EMBool*>(value)) {
        return b->getValue();
    }
    if (EMString* s = dynamic_cast<EMString*>(value)) {
        return s->boolValue();
    }
    return defaultValue;
}

// Tries double, integer, then string. Boolean entries are not converted, so asking for
// "ember.compiled_with_profiler" returns the default.
double EMConfiguration::getNumber(const char* key, double defaultValue) const
{
    EMObject* value = getObject(key);
    if (EMDouble* d = dynamic_cast<EMDouble*>(value)) {
        return d->getValue();
    }
    if (EMInteger* i = dynamic_cast<EMInteger*>(value)) {
        return double(i->getValue());
    }
    if (EMString* s = dynamic_cast<EMString*>(value)) {
        return s->doubleValue();
    }
    return defaultValue;
}

NS_EM_END
