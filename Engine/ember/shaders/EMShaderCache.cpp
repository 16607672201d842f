/*
 * Owns the engine's built-in shader programs and hands them out by key. The first call of
 * sharedShaderCache() creates the single instance and at once compiles and links the whole table,
 * so a GL context must be current by then. Each program goes through the same steps: choose the
 * sources, bind the attributes to fixed indices, link, locate the uniforms. The dictionary holds
 * the programs until the cache is purged.
 */
#include "EMShaderCache.h"

#include "EMCommon.h"
#include "EMDictionary.h"
#include "emShaders.h"

NS_EM_BEGIN

namespace {

EMShaderCache* s_sharedShaderCache = nullptr;

} // namespace

EMShaderCache::~EMShaderCache()
{
    EM_SAFE_RELEASE(m_pPrograms);
}

EMShaderCache* EMShaderCache::sharedShaderCache()
{
    if (!s_sharedShaderCache) {
        // The pointer is set before init() runs, so a call made while the programs load would get
        // this same instance and not start a second one.
        s_sharedShaderCache = new EMShaderCache();
        s_sharedShaderCache->init();
    }
    return s_sharedShaderCache;
}

// The next sharedShaderCache() call builds the programs anew. A program pointer taken earlier
// stays valid only if its holder retained it.
void EMShaderCache::purgeSharedShaderCache()
{
    EM_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

bool EMShaderCache::init()
{
    m_pPrograms = new EMDictionary();
    loadDefaultShaders();
    return true;
}

void EMShaderCache::loadDefaultShaders()
{
    // A new built-in program needs a row here and a case in loadDefaultShader; the key is what
    // callers ask for, the kind selects the sources.
    static const struct { const char* key; int kind; } table[] = {
        { kEMShader_PositionTextureColor, kKindPositionTextureColor },
        { kEMShader_PositionTextureColorAlphaTest, kKindPositionTextureColorAlphaTest },
        { kEMShader_PositionColor, kKindPositionColor },
        { kEMShader_PositionTexture, kKindPositionTexture },
        { kEMShader_PositionTexture_uColor, kKindPositionTexture_uColor },
        { kEMShader_PositionTextureA8Color, kKindPositionTextureA8Color },
        { kEMShader_Position_uColor, kKindPosition_uColor },
        { kEMShader_PositionLengthTexureColor, kKindPositionLengthTexureColor },
        { kEMShader_ControlSwitch, kKindControlSwitch },
        { kEMShader_PositionTextureGray, kKindPositionTextureGray },
        { kEMShader_Position_HSL, kKindPositionHSL },
    };
    for (const auto& row : table) {
        EMGLProgram* program = new EMGLProgram();
        loadDefaultShader(program, row.kind);
        m_pPrograms->setObject(program, row.key);
        // Drops the reference that came with new, leaving the dictionary as the owner.
        program->release();
    }
}

void EMShaderCache::loadDefaultShader(EMGLProgram* p, int kind)
{
    // Starts from the textured, vertex-coloured program; each case replaces only what differs, and
    // many change the fragment source alone.
    const char* vert = emPositionTextureColor_vert;
    const char* frag = emPositionTextureColor_frag;
    // These tell which attributes the chosen vertex source takes, and so which names are bound
    // below; they must be changed along with vert.
    bool color = true;
    bool texCoord = true;
    switch (kind) {
    case kKindPositionTextureColor:
        break;
    case kKindPositionTextureColorAlphaTest:
        frag = emPositionTextureColorAlphaTest_frag;
        break;
    case kKindPositionColor:
        vert = emPositionColor_vert;
        frag = emPositionColor_frag;
        texCoord = false;
        break;
    case kKindPositionTexture:
        vert = emPositionTexture_vert;
        frag = emPositionTexture_frag;
        color = false;
        break;
    case kKindPositionTexture_uColor:
        vert = emPositionTexture_vert;
        frag = emPositionTexture_uColor_frag;
        color = false;
        break;
    case kKindPositionTextureA8Color:
        frag = emPositionTextureA8Color_frag;
        break;
    case kKindPosition_uColor:
        vert = emPosition_uColor_vert;
        // Shares the fragment source of the vertex-coloured program; only the vertex stage
        // differs.
        frag = emPositionColor_frag;
        color = false;
        texCoord = false;
        break;
    case kKindPositionLengthTexureColor:
        vert = emPositionColorLengthTexture_vert;
        frag = emPositionColorLengthTexture_frag;
        break;
    case kKindControlSwitch:
        frag = emControlSwitch_frag;
        break;
    case kKindPositionTextureGray:
        frag = emPositionTextureGray_frag;
        break;
    case kKindPositionHSL:
        frag = emPositionHSL_frag;
        break;
    default:
        EMLog("EMShaderCache: unknown program kind %d", kind);
        // The program is left without sources or a link, yet the caller still stores it under its
        // key.
        return;
    }
    if (!p->initWithShaderSources(vert, frag)) {
        return;
    }
    if (kind == kKindPositionLengthTexureColor) {
        // This program's texture coordinate attribute is spelled "a_texcoord", and it binds it before colour.
        p->addAttribute(kEMAttributeNamePosition, kEMVertexAttrib_Position);
        p->addAttribute("a_texcoord", kEMVertexAttrib_TexCoords);
        p->addAttribute(kEMAttributeNameColor, kEMVertexAttrib_Color);
    } else {
        // GL applies attribute indices at link time, so the names are bound before link(). Fixed
        // indices let one set of vertex pointers serve all of these programs.
        p->addAttribute(kEMAttributeNamePosition, kEMVertexAttrib_Position);
        if (color) {
            p->addAttribute(kEMAttributeNameColor, kEMVertexAttrib_Color);
        }
        if (texCoord) {
            p->addAttribute(kEMAttributeNameTexCoord, kEMVertexAttrib_TexCoords);
        }
    }
    if (!p->link()) {
        // The texts are built in, as for a failed compile: a program that does not link ends the run.
        EM_FATAL("EMShaderCache: a built-in program did not link");
    }
    // Uniform locations exist only once the program is linked.
    p->locateBuiltinUniforms();
}

// The cache keeps ownership of the program returned. Callers check for null, as the result is null
// for a null key or before the dictionary exists.
EMGLProgram* EMShaderCache::programForKey(const char* key)
{
    if (!key || !m_pPrograms) {
        return nullptr;
    }
    return static_cast<EMGLProgram*>(m_pPrograms->objectForKey(key));
}

unsigned int EMShaderCache::count() const
{
    return m_pPrograms ? m_pPrograms->count() : 0;
}

NS_EM_END
