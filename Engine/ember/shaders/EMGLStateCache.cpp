/*
 * Keeps one record, s_state, of what was last asked of OpenGL ES, and compares each request with
 * it so that a repeated one costs no GL call. The record holds only while changes go through these
 * functions: code that calls GL directly for the same state must put it back or invalidate the
 * record. Drawing a client memory quad takes three calls in order: emGLEnableVertexAttribs,
 * emGLPointQuadAttributes, emGLDrawQuad. The colour tests at the top work out from the blend
 * formula what a quad would do to the pixels.
 */
#include "EMGLStateCache.h"

#include "emColorTypes.h"

#include "EMCommon.h"
#include "EMTextureAtlasTypes.h"
#include "matrix.h"

NS_EM_BEGIN

unsigned int g_uNumberOfDraws = 0;

bool emIsSourceOverBlend(GLenum sfactor, GLenum dfactor)
{
    return dfactor == GL_ONE_MINUS_SRC_ALPHA && (sfactor == GL_SRC_ALPHA || sfactor == GL_ONE);
}

bool emQuadLeavesPixels(const emRgbaF colors[4], GLenum sfactor, GLenum dfactor)
{
    // With alpha 0 the formula is source * 0 + destination * (1 - 0), which is the destination.
    // Another blend pair gives false, so the quad is drawn.
    if (!emIsSourceOverBlend(sfactor, dfactor)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (colors[i].a != 0.0f) {
            return false;
        }
        // Under GL_ONE the colour itself is added.
        if (sfactor == GL_ONE && (colors[i].r != 0.0f || colors[i].g != 0.0f || colors[i].b != 0.0f)) {
            return false;
        }
    }
    return true;
}

bool emQuadIsOpaque(const emRgbaF colors[4], GLenum sfactor, GLenum dfactor)
{
    if (!emIsSourceOverBlend(sfactor, dfactor)) {
        return false;
    }
    // One corner below 1 is enough to fail: alpha is interpolated across the quad, and at 0.5 half
    // of the destination would show through. At 1 the destination's factor is 1 - 1 = 0.
    for (int i = 0; i < 4; ++i) {
        if (colors[i].a != 1.0f) {
            return false;
        }
    }
    return true;
}

namespace {

// "Nothing recorded" is all bits set, so the first request of any value reaches GL.
const GLuint kUnknownName = GLuint(-1);
const GLenum kUnknownFactor = GLenum(-1);

struct StateCache
{
    GLuint currentProgram = kUnknownName;
    GLenum blendSrc = kUnknownFactor;
    GLenum blendDst = kUnknownFactor;
    GLuint boundTextures[kEMMaxActiveTexture];
    bool positionEnabled = false;
    bool colorEnabled = false;
    bool texCoordsEnabled = false;
    GLuint boundVAO = 0;

    StateCache()
    {
        for (GLuint& t : boundTextures) {
            t = kUnknownName;
        }
    }
};

StateCache s_state;

} // namespace

void emGLUseProgram(GLuint program)
{
    if (program != s_state.currentProgram) {
        s_state.currentProgram = program;
        glUseProgram(program);
    }
}

void emGLDeleteProgram(GLuint program)
{
    // Forgets the program before its name is freed; GL may give the same name to a later program,
    // whose first use must not be taken for a repeat.
    if (program == s_state.currentProgram) {
        s_state.currentProgram = kUnknownName;
    }
    glDeleteProgram(program);
}

void emGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor != s_state.blendSrc || dfactor != s_state.blendDst) {
        s_state.blendSrc = sfactor;
        s_state.blendDst = dfactor;
        emGLSetBlending(sfactor, dfactor);
    }
}

// Applies the pair without recording it; emGLBlendFunc does the recording before it calls this.
void emGLSetBlending(GLenum sfactor, GLenum dfactor)
{
    // ONE / ZERO is "no blending": switching GL_BLEND off is cheaper than blending with it.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void emGLBindTexture2D(GLuint textureId)
{
    emGLBindTexture2DN(0, textureId);
}

void emGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= GLuint(kEMMaxActiveTexture)) {
        EMLog("emGLBindTexture2DN: texture unit %u out of range", textureUnit);
        return;
    }
    // On a repeat the active unit stays as it was, and after a real bind it stays at textureUnit.
    // Callers that go on to set texture parameters therefore select the unit themselves.
    if (s_state.boundTextures[textureUnit] != textureId) {
        s_state.boundTextures[textureUnit] = textureId;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void emGLDeleteTexture(GLuint textureId)
{
    // GL reuses deleted names: forgetting the binding makes the next bind of a new texture with the
    // same name reach GL.
    if (s_state.boundTextures[0] == textureId) {
        s_state.boundTextures[0] = kUnknownName;
    }
    glDeleteTextures(1, &textureId);
}

void emGLBindVAO(GLuint vaoId)
{
    if (s_state.boundVAO != vaoId) {
        s_state.boundVAO = vaoId;
        const emGLExtensions& ext = emGLGetExtensions();
        if (ext.bindVertexArray) {
            ext.bindVertexArray(vaoId);
        }
    }
}

void emGLDrawQuad()
{
    // Both triangles, 0-1-2 and 3-2-1, run counterclockwise and share the edge between corners 1
    // and 2.
    static const GLushort kIndices[6] = { 0, 1, 2, 3, 2, 1 };
    // The indices are client memory: no element buffer (an atlas leaves its own bound).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
}

// GL ties each pointer to the array buffer bound at this moment, so buffer 0 must be bound when
// base is a memory address. With a positionSize of 2 the stride stays that of emVertexPCT and GL
// takes z as 0. Colour bytes are normalised, 255 becoming 1.0.
void emGLPointQuadAttributes(GLint positionSize, uintptr_t base)
{
    const GLsizei stride = sizeof(emVertexPCT);
    glVertexAttribPointer(kEMVertexAttrib_Position, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(emVertexPCT, vertices)));
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(emVertexPCT, colors)));
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(emVertexPCT, texCoords)));
}

void emGLEnableVertexAttribs(unsigned int flags)
{
    // Attribute arrays belong to the bound array object; the cached states are those of array 0.
    if (s_state.boundVAO) {
        s_state.boundVAO = 0;
        const emGLExtensions& ext = emGLGetExtensions();
        if (ext.bindVertexArray) {
            ext.bindVertexArray(0);
        }
    }
    struct Attrib { unsigned bit; GLuint index; bool* enabled; } attribs[] = {
        { kEMVertexAttribFlag_Position, kEMVertexAttrib_Position, &s_state.positionEnabled },
        { kEMVertexAttribFlag_Color, kEMVertexAttrib_Color, &s_state.colorEnabled },
        { kEMVertexAttribFlag_TexCoords, kEMVertexAttrib_TexCoords, &s_state.texCoordsEnabled },
    };
    // Only differences reach GL: going from position, colour and texture coordinates to position
    // and colour makes one call, which disables the texture coordinates.
    for (const Attrib& a : attribs) {
        bool want = (flags & a.bit) != 0;
        if (want != *a.enabled) {
            if (want) {
                glEnableVertexAttribArray(a.index);
            } else {
                glDisableVertexAttribArray(a.index);
            }
            *a.enabled = want;
        }
    }
}

void emGLEnable(int serverStateFlags)
{
}

void emGLInvalidateStateCache()
{
    mkGLFreeAll();
    // Changes no GL state, only the record. Program, blend pair and textures become unknown, while
    // the attribute arrays are recorded as disabled and array object 0 as bound, the values of a
    // new context.
    s_state = StateCache();
}

void emGLMarkProjectionDirty()
{
}

NS_EM_END
