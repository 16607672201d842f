// The process-wide cache of OpenGL ES state: program, blend pair, bound textures, enabled vertex
// attribute arrays and the bound vertex array object. Each operation reaches GL only when the asked
// state differs from the recorded one. Main thread only (the GL context's thread); no lock.
#pragma once

#include <cstdint>

#include "EMGL.h"

NS_EM_BEGIN

// Fixed vertex attribute indices of every engine program.
enum emVertexAttrib {
    kEMVertexAttrib_Position = 0,
    kEMVertexAttrib_Color = 1,
    kEMVertexAttrib_TexCoords = 2,
    kEMVertexAttrib_MAX = 3,
};

// Enable bits for emGLEnableVertexAttribs.
enum emVertexAttribFlags {
    kEMVertexAttribFlag_None = 0,
    kEMVertexAttribFlag_Position = 1 << 0,
    kEMVertexAttribFlag_Color = 1 << 1,
    kEMVertexAttribFlag_TexCoords = 1 << 2,
    kEMVertexAttribFlag_PosColorTex = kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color | kEMVertexAttribFlag_TexCoords,
};

// Texture units the cache tracks.
static const int kEMMaxActiveTexture = 16;

// The director's draw counter: every draw call adds one; the statistics display shows and resets it.
extern unsigned int g_uNumberOfDraws;
#define EM_INCREMENT_GL_DRAWS(n) (::ember::g_uNumberOfDraws += (n))

struct emRgbaF;
// The usual blends of a picture over what is drawn: straight (source alpha) or premultiplied (one),
// both with one minus the source alpha.
bool emIsSourceOverBlend(GLenum sfactor, GLenum dfactor);
// True when a quad of these four corner colours, blended so, leaves every pixel it covers as it
// was (alpha 0 under the usual blend, or all zero under the premultiplied one): it need not be drawn.
bool emQuadLeavesPixels(const emRgbaF colors[4], GLenum sfactor, GLenum dfactor);
// True when a quad of these vertex colours under this blend gives exactly its own colours: it may be
// drawn unblended, and the rasteriser then drops whatever it covers wholly from the frame's work.
bool emQuadIsOpaque(const emRgbaF colors[4], GLenum sfactor, GLenum dfactor);

void emGLUseProgram(GLuint program);
void emGLDeleteProgram(GLuint program);
void emGLBlendFunc(GLenum sfactor, GLenum dfactor);
void emGLSetBlending(GLenum sfactor, GLenum dfactor);
void emGLBindTexture2D(GLuint textureId);
void emGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
void emGLDeleteTexture(GLuint textureId);
void emGLBindVAO(GLuint vaoId);
void emGLEnableVertexAttribs(unsigned int flags);
// Points position (2 or 3 floats), colour and texture coordinates at emVertexPCT quads at `base`: an
// address in client memory, or an offset into the bound array buffer.
void emGLPointQuadAttributes(GLint positionSize, uintptr_t base);
// Draws the four vertices of the current client arrays, in strip order (bottom left, bottom right,
// top left, top right), as a list of two triangles: llvmpipe recognises an axis-aligned rectangle
// only in a triangle list and fills it on its fast path; the pixels covered are the same.
void emGLDrawQuad();
// Nodes pass their server-state flags; nothing is switched per node.
void emGLEnable(int serverStateFlags);
void emGLInvalidateStateCache();
void emGLMarkProjectionDirty();

NS_EM_END
