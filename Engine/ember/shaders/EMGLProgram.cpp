/*
 * Builds a GLSL program from source text and feeds its uniforms, skipping uploads whose bytes have
 * not changed. The calls have an order: initWithShaderSources compiles and attaches, addAttribute
 * binds indices, link makes them effective, and locateBuiltinUniforms then reads the locations.
 * Before setBuiltinUniforms or another setter, use() must have made the program current, because
 * glUniform calls write to the current program. The setters go through updateUniformCache, whose
 * copy of the last bytes per location decides whether GL is called.
 */
#include "EMGLProgram.h"

#include "EMCommon.h"
#include "EMDirector.h"
#include "matrix.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

NS_EM_BEGIN

namespace {

// Goes in front of each shader's source, which can then use these names without declaring them.
// EM_Texture0 is not among them, so a shader that samples it declares it itself.
const char* const kBuiltinUniformDeclarations =
    "uniform mat4 EM_PMatrix;\n"
    "uniform mat4 EM_MVMatrix;\n"
    "uniform mat4 EM_MVPMatrix;\n"
    "uniform vec4 EM_Time;\n"
    "uniform vec4 EM_SinTime;\n"
    "uniform vec4 EM_CosTime;\n"
    "uniform vec4 EM_Random01;\n"
    "//EM INCLUDES END\n\n";

std::string shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The length GL reports counts the terminating zero; the resize below cuts it off, so a
    // reported 12 leaves at most 11 characters.
    std::string log(size_t(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string programInfoLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::string log(size_t(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

} // namespace

EMGLProgram::~EMGLProgram()
{
    // Still set only when link() has not run, since link() deletes both shaders and zeroes their
    // names.
    if (m_vertShader) {
        glDeleteShader(m_vertShader);
    }
    if (m_fragShader) {
        glDeleteShader(m_fragShader);
    }
    if (m_program) {
        emGLDeleteProgram(m_program);
    }
}

bool EMGLProgram::initWithShaderSources(const char* vertexSource, const char* fragmentSource)
{
    m_program = glCreateProgram();
    m_vertShader = 0;
    m_fragShader = 0;
    // No current GL context (a tool, or a server frame processed before the window exists): nothing
    // can be compiled, and nothing will be drawn.
    if (!m_program) {
        EMLog("EMGLProgram: no GL context, the program is not made");
        return false;
    }
    if (vertexSource && !compileShader(&m_vertShader, GL_VERTEX_SHADER, vertexSource)) {
        return false;
    }
    if (fragmentSource && !compileShader(&m_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        return false;
    }
    if (m_vertShader) {
        glAttachShader(m_program, m_vertShader);
    }
    if (m_fragShader) {
        glAttachShader(m_program, m_fragShader);
    }
    // Locations belong to one program, so bytes remembered for an earlier one must not suppress
    // uploads to this one.
    m_uniformCache.clear();
    return true;
}

bool EMGLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (!source) {
        return false;
    }
    // The precision line comes first because the declarations after it already use float types,
    // and GLSL ES gives fragment shaders no default float precision.
    const char* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinUniformDeclarations,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // The texts are built in: a shader that does not compile is a fault of this build.
        EMLog("EMGLProgram: failed to compile %s shader: %s",
              type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderInfoLog(*shader).c_str());
        EM_FATAL("EMGLProgram: shader did not compile");
    }
    return true;
}

// Takes effect at the next link, so it must be called before link().
void EMGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    glBindAttribLocation(m_program, index, attributeName);
}

bool EMGLProgram::link()
{
    glLinkProgram(m_program);
    // The shaders are still attached, so GL only marks them for deletion and frees them along with
    // the program.
    if (m_vertShader) {
        glDeleteShader(m_vertShader);
    }
    if (m_fragShader) {
        glDeleteShader(m_fragShader);
    }
    m_vertShader = m_fragShader = 0;
    // Read the status: a program that did not link must not be used as if it had.
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        EMLog("EMGLProgram: failed to link program %u: %s", m_program, programInfoLog(m_program).c_str());
        return false;
    }
    return true;
}

void EMGLProgram::locateBuiltinUniforms()
{
    static const char* const names[kEMUniform_MAX] = {
        kEMUniformPMatrix_s, kEMUniformMVMatrix_s, kEMUniformMVPMatrix_s, kEMUniformTime_s,
        kEMUniformSinTime_s, kEMUniformCosTime_s, kEMUniformRandom01_s, kEMUniformSampler_s,
    };
    for (int i = 0; i < kEMUniform_MAX; ++i) {
        m_uniforms[i] = glGetUniformLocation(m_program, names[i]);
    }
    // GL reports -1 for a uniform that is not active in the linked program; one active time
    // uniform is enough to set the flag.
    m_usesTime = m_uniforms[kEMUniformTime] != -1 || m_uniforms[kEMUniformSinTime] != -1 ||
                 m_uniforms[kEMUniformCosTime] != -1;
    // The sampler upload goes to the current program, so this one is made current first, and it
    // stays current on return.
    use();
    setUniformInt(m_uniforms[kEMUniformSampler], 0);
}

GLint EMGLProgram::getUniformLocation(int builtinSlot) const
{
    if (builtinSlot < 0 || builtinSlot >= kEMUniform_MAX) {
        return -1;
    }
    return m_uniforms[builtinSlot];
}

void EMGLProgram::use()
{
    emGLUseProgram(m_program);
}

// The new bytes are stored before anything reaches GL, so a caller that gets true must upload
// them, or the next call with the same value is skipped. Size counts too: 16 bytes (one vec4)
// followed by 32 (two) at the same location is a change even when the first 16 match.
bool EMGLProgram::updateUniformCache(GLint location, const void* data, size_t size)
{
    if (location < 0) {
        return false;
    }
    auto it = m_uniformCache.find(location);
    if (it != m_uniformCache.end()) {
        std::vector<uint8_t>& kept = it->second;
        if (kept.size() == size && std::memcmp(kept.data(), data, size) == 0) {
            return false;
        }
        kept.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return true;
    }
    m_uniformCache.emplace(location,
                           std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size));
    return true;
}

void EMGLProgram::setUniformInt(GLint location, int value)
{
    if (updateUniformCache(location, &value, sizeof(value))) {
        glUniform1i(location, value);
    }
}

void EMGLProgram::setUniformFloat(GLint location, float value)
{
    if (updateUniformCache(location, &value, sizeof(value))) {
        glUniform1f(location, value);
    }
}

void EMGLProgram::setUniformFloat4(GLint location, float f1, float f2, float f3, float f4)
{
    const float v[4] = { f1, f2, f3, f4 };
    if (updateUniformCache(location, v, sizeof(v))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void EMGLProgram::setUniformFloat4v(GLint location, const float* floats, unsigned int count)
{
    if (!floats || count == 0) {
        return;
    }
    if (updateUniformCache(location, floats, sizeof(float) * 4 * count)) {
        glUniform4fv(location, GLsizei(count), floats);
    }
}

void EMGLProgram::setUniformMatrix4v(GLint location, const float* matrices, unsigned int count)
{
    if (!matrices || count == 0) {
        return;
    }
    if (updateUniformCache(location, matrices, sizeof(float) * 16 * count)) {
        // ES 2.0 accepts only GL_FALSE for the transpose argument, so the matrices must already be
        // column-major.
        glUniformMatrix4fv(location, GLsizei(count), GL_FALSE, matrices);
    }
}

void EMGLProgram::setBuiltinUniforms()
{
    mkMat4 projection, modelView, mvp;
    mkGLGetMatrix(MK_GL_PROJECTION, &projection);
    mkGLGetMatrix(MK_GL_MODELVIEW, &modelView);
    mkMat4Multiply(&mvp, &projection, &modelView);
    setUniformMatrix4v(m_uniforms[kEMUniformPMatrix], projection.mat, 1);
    setUniformMatrix4v(m_uniforms[kEMUniformMVMatrix], modelView.mat, 1);
    setUniformMatrix4v(m_uniforms[kEMUniformMVPMatrix], mvp.mat, 1);

    if (m_usesTime) {
        EMDirector* director = EMDirector::sharedDirector();
        // Time is counted in frames, not read from a clock: 600 frames at an interval of 1/60 give
        // t = 10 and EM_Time (1, 10, 20, 40).
        float t = float(double(director->getTotalFrames()) * director->getAnimationInterval());
        setUniformFloat4(m_uniforms[kEMUniformTime], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformFloat4(m_uniforms[kEMUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformFloat4(m_uniforms[kEMUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    if (m_uniforms[kEMUniformRandom01] != -1) {
        // This is 1 / 2^31, so a std::rand() result of 1073741824 becomes 0.5.
        const float scale = 1.0f / 2147483648.0f;
        float x = float(std::rand()) * scale;
        float y = float(std::rand()) * scale;
        float z = float(std::rand()) * scale;
        float w = float(std::rand()) * scale;
        setUniformFloat4(m_uniforms[kEMUniformRandom01], x, y, z, w);
    }
}

NS_EM_END
