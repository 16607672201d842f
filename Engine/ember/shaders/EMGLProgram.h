// One GLSL program of the engine: compiles and links a vertex and a fragment shader with the engine's
// built-in uniform declarations in front, binds the fixed attribute indices, finds the built-in
// uniforms and uploads uniform values only when they differ from the last upload to the same location.
// Main thread only (GL objects of the main thread's context).
#pragma once

#include "EMGLStateCache.h"
#include "EMObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

NS_EM_BEGIN

// Built-in uniform slots, in the order their locations are kept.
enum {
    kEMUniformPMatrix,
    kEMUniformMVMatrix,
    kEMUniformMVPMatrix,
    kEMUniformTime,
    kEMUniformSinTime,
    kEMUniformCosTime,
    kEMUniformRandom01,
    kEMUniformSampler,
    kEMUniform_MAX,
};

#define kEMUniformPMatrix_s "EM_PMatrix"
#define kEMUniformMVMatrix_s "EM_MVMatrix"
#define kEMUniformMVPMatrix_s "EM_MVPMatrix"
#define kEMUniformTime_s "EM_Time"
#define kEMUniformSinTime_s "EM_SinTime"
#define kEMUniformCosTime_s "EM_CosTime"
#define kEMUniformRandom01_s "EM_Random01"
#define kEMUniformSampler_s "EM_Texture0"
#define kEMUniformAlphaTestValue "EM_alpha_value"

#define kEMAttributeNameColor "a_color"
#define kEMAttributeNamePosition "a_position"
#define kEMAttributeNameTexCoord "a_texCoord"

class EMGLProgram : public EMObject
{
public:
    EMGLProgram() = default;
    ~EMGLProgram() override;

    // Either source may be null (that stage is then left out).
    bool initWithShaderSources(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const char* attributeName, GLuint index);
    // False (with the info log in the log) when the program does not link.
    bool link();
    void locateBuiltinUniforms();
    void use();
    void setBuiltinUniforms();

    void setUniformInt(GLint location, int value);
    void setUniformFloat(GLint location, float value);
    void setUniformFloat4(GLint location, float f1, float f2, float f3, float f4);
    void setUniformFloat4v(GLint location, const float* floats, unsigned int count);
    void setUniformMatrix4v(GLint location, const float* matrices, unsigned int count);

    // True when the bytes must reach GL (first upload to the location, or a changed value).
    bool updateUniformCache(GLint location, const void* data, size_t size);

    GLuint getProgram() const { return m_program; }
    GLint getUniformLocation(int builtinSlot) const;
    bool usesTime() const { return m_usesTime; }
    // Entries in the uniform cache (one per location uploaded to).
    size_t getUniformCacheSize() const { return m_uniformCache.size(); }

private:
    bool compileShader(GLuint* shader, GLenum type, const char* source);

    GLuint m_program = 0;
    GLuint m_vertShader = 0;
    GLuint m_fragShader = 0;
    GLint m_uniforms[kEMUniform_MAX] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    std::unordered_map<GLint, std::vector<uint8_t>> m_uniformCache;
    bool m_usesTime = false;
};

NS_EM_END
