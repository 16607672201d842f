// The process-wide registry of the engine's built-in GLSL programs, built on first use and handed out
// by key. The dictionary holds the only lasting reference to each program; nodes retain the programs
// they use. Main thread only.
#pragma once

#include "EMGLProgram.h"

NS_EM_BEGIN

class EMDictionary;

#define kEMShader_PositionTextureColor "ShaderPositionTextureColor"
#define kEMShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kEMShader_PositionColor "ShaderPositionColor"
#define kEMShader_PositionTexture "ShaderPositionTexture"
#define kEMShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kEMShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kEMShader_Position_uColor "ShaderPosition_uColor"
#define kEMShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kEMShader_ControlSwitch "Shader_ControlSwitch"
#define kEMShader_PositionTextureGray "ShaderPositionTextureGray"
#define kEMShader_Position_HSL "KEMShader_Position_hsl"

class EMShaderCache : public EMObject
{
public:
    EMShaderCache() = default;
    ~EMShaderCache() override;

    static EMShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Null for a key that is not in the table; no retain.
    EMGLProgram* programForKey(const char* key);
    unsigned int count() const;

private:
    enum Kind {
        kKindPositionTextureColor,
        kKindPositionTextureColorAlphaTest,
        kKindPositionColor,
        kKindPositionTexture,
        kKindPositionTexture_uColor,
        kKindPositionTextureA8Color,
        kKindPosition_uColor,
        kKindPositionLengthTexureColor,
        kKindControlSwitch,
        kKindPositionTextureGray,
        kKindPositionHSL,
    };
    void loadDefaultShader(EMGLProgram* program, int kind);

    EMDictionary* m_pPrograms = nullptr;
};

NS_EM_END
