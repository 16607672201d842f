/*
 * Works through an ordered list of draw states, issuing one tiny draw for each, in slices limited
 * by time. create() builds the list, four small white textures and the buffers of one quad; the
 * owner then calls warm() again and again until it returns true. Each draw sets up program,
 * texture, blend and stencil, sends its vertices in the layout asked for, and puts back the
 * stencil and buffer state it changed. Program, blend, texture and array object changes go through
 * the state cache, so its record still matches GL when the nodes draw afterwards.
 */
#include "EMProgramWarmer.h"

#include "EMCommon.h"
#include "EMShaderCache.h"
#include "EMStencilTarget.h"
#include "EMTextureAtlasTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

NS_EM_BEGIN

namespace {

// Power-of-two or not, in width and height: 2 or 3 texels.
const int kTextureSides[EMProgramWarmer::kTextureClassCount][2] = { { 2, 2 }, { 3, 2 }, { 2, 3 }, { 3, 3 } };

// The first clip layer's bit, as a clip (EMClippingNode, UILayout) sets it.
const GLuint kClipBit = 1;

// The time the draws take, not the game's clock (which a script may step by whole frames).
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using State = EMProgramWarmer::State;

// Appends one state. The order of the calls is the order of drawing, since warm() walks the list
// from the front.
void Add(std::vector<State>& out, const char* program, EMProgramWarmer::Layout layout, GLenum src, GLenum dst,
         int texture, bool nearest, EMProgramWarmer::Target target = EMProgramWarmer::kTargetPlain)
{
    State s;
    s.program = program;
    s.layout = layout;
    s.blendSrc = src;
    s.blendDst = dst;
    s.texture = texture;
    s.nearest = nearest;
    s.target = target;
    out.push_back(s);
}

// Every size class and filter of a textured program under one blend.
void AddTextured(std::vector<State>& out, const char* program, EMProgramWarmer::Layout layout, GLenum src,
                 GLenum dst, EMProgramWarmer::Target target = EMProgramWarmer::kTargetPlain)
{
    // Two filters times four size classes make eight states a call, the linear filter's four
    // first.
    for (int nearest = 0; nearest < 2; ++nearest) {
        for (int texture = 0; texture < EMProgramWarmer::kTextureClassCount; ++texture) {
            Add(out, program, layout, src, dst, texture, nearest != 0, target);
        }
    }
}

} // namespace

EMProgramWarmer* EMProgramWarmer::create()
{
    EMProgramWarmer* warmer = new EMProgramWarmer();
    // After a failed init the destructor frees whatever was already made; names still 0 are
    // skipped there.
    if (!warmer->init()) {
        delete warmer;
        return nullptr;
    }
    // The caller gets no reference of its own, so one that warms over several frames must retain
    // the object.
    warmer->autorelease();
    return warmer;
}

EMProgramWarmer::~EMProgramWarmer()
{
    for (GLuint& name : m_textures) {
        if (name) {
            // Deleted through the state cache, so that a later texture given the same name is
            // really bound.
            emGLDeleteTexture(name);
            name = 0;
        }
    }
    const emGLExtensions& ext = emGLGetExtensions();
    if (m_arrays[0] && ext.hasVertexArrays()) {
        // Array object 0 is bound first so that the cache does not go on recording an object that
        // is about to be deleted.
        emGLBindVAO(0);
        ext.deleteVertexArrays(2, m_arrays);
    }
    if (m_buffers[0] || m_buffers[1]) {
        // GL ignores a name of 0 in the list, so one test covers both buffers.
        glDeleteBuffers(2, m_buffers);
    }
}

// The order is the priority: when warming is cut short, the states at the end are the ones left
// unbuilt. A new way of drawing in a node needs its state here too, with the same layout, blend
// and filter as the node uses, or its first draw still pays for the build.
std::vector<EMProgramWarmer::State> EMProgramWarmer::defaultStates()
{
    std::vector<State> s;
    // First what the screens draw most: premultiplied pictures (the usual blend) and opaque ones
    // (no blending), each drawn 1:1 sampling the nearest texel or scaled and filtered; greyed
    // widgets; the entrance's lit title (a lightness flash, straight alpha while lit); atlas
    // labels (quads) and the overlay's pictures (arrays).
    AddTextured(s, kEMShader_PositionTextureColor, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // ONE with ZERO makes emGLSetBlending switch GL_BLEND off, which is a draw state of its own.
    AddTextured(s, kEMShader_PositionTextureColor, kLayoutQuad, GL_ONE, GL_ZERO);
    Add(s, kEMShader_PositionTextureColor, kLayoutVertex2, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotNpot, false);
    AddTextured(s, kEMShader_PositionTextureGray, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Only this size class with the linear filter is drawn early, under both blends; the loop
    // further down adds the other combinations and leaves these two out.
    Add(s, kEMShader_Position_HSL, kLayoutQuad, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotPot, false);
    Add(s, kEMShader_Position_HSL, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotPot, false);
    AddTextured(s, kEMShader_PositionTexture_uColor, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    AddTextured(s, kEMShader_PositionTexture_uColor, kLayoutQuad, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Add(s, kEMShader_PositionTexture_uColor, kLayoutPosUV, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotNpot, false);
    // The same programs' quads from an atlas's buffers: a vertex stage of their own, whatever the
    // blend and texture (those of the client memory draws before them).
    for (const char* program : { kEMShader_PositionTextureColor, kEMShader_PositionTexture_uColor,
                                 kEMShader_PositionTextureGray, kEMShader_Position_HSL }) {
        Add(s, program, kLayoutQuadBuffer, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTexturePotPot, false);
    }
    // Colour layers (translucent and opaque), draw primitives and overlay shapes, draw nodes.
    Add(s, kEMShader_PositionColor, kLayoutPosColor, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false);
    // The unblended form, for layers that are wholly opaque.
    Add(s, kEMShader_PositionColor, kLayoutPosColor, GL_ONE, GL_ZERO, -1, false);
    Add(s, kEMShader_PositionColor, kLayoutPosColor, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false);
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false);
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false);
    // Texture -1 means that no texture is bound for the draw, although the vertices still carry
    // texture coordinates.
    Add(s, kEMShader_PositionLengthTexureColor, kLayoutVertex2, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false);
    // The overlay's shapes: raised and lowered with colour writes off, then its shapes and
    // pictures drawn inside.
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false, kTargetShapeRaise);
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false, kTargetShapeLower);
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false,
        kTargetShapeContent);
    // Only the linear filter is listed for pictures inside a shape, in all four size classes.
    for (int texture = 0; texture < kTextureClassCount; ++texture) {
        Add(s, kEMShader_PositionTexture_uColor, kLayoutPosUV, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, texture, false,
            kTargetShapeContent);
    }
    // Then the rarer ones: additive particles, straight-alpha pictures, the other lightness
    // flashes, tile layers (aliased, premultiplied), a texture drawn on its own and the two
    // programs no node picks by itself.
    AddTextured(s, kEMShader_PositionTextureColor, kLayoutQuad, GL_SRC_ALPHA, GL_ONE);
    Add(s, kEMShader_PositionTextureColor, kLayoutParticle, GL_SRC_ALPHA, GL_ONE, kTexturePotPot, false);
    Add(s, kEMShader_PositionTextureColor, kLayoutParticle, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTexturePotPot, false);
    AddTextured(s, kEMShader_PositionTextureColor, kLayoutQuad, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    AddTextured(s, kEMShader_PositionTextureGray, kLayoutQuad, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int texture = 0; texture < kTextureClassCount; ++texture) {
        for (int nearest = 0; nearest < 2; ++nearest) {
            for (int lit = 0; lit < 2; ++lit) {
                // Leaves out the two states added near the top: 4 size classes * 2 filters * 2
                // blends are 16, less 2 gives 14 here.
                if (texture != kTextureNpotPot || nearest) {
                    Add(s, kEMShader_Position_HSL, kLayoutQuad, lit ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
                        texture, nearest != 0);
                }
            }
        }
    }
    for (int texture = 0; texture < kTextureClassCount; ++texture) {
        // Nearest filter only, as these are the aliased tile layers.
        Add(s, kEMShader_PositionTextureColorAlphaTest, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, texture, true);
    }
    Add(s, kEMShader_PositionTexture, kLayoutPosUV, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTexturePotPot, false);
    Add(s, kEMShader_PositionTextureA8Color, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotNpot, false);
    Add(s, kEMShader_ControlSwitch, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotNpot, false);
    // Tile layers and the rarer programs' atlases.
    for (const char* program :
         { kEMShader_PositionTextureColorAlphaTest, kEMShader_PositionTextureA8Color, kEMShader_ControlSwitch }) {
        // Compares the text of the key, not its address. The result is passed as the filter flag,
        // so the tile program samples the nearest texel and the other two filter linearly.
        const bool tiles = !std::strcmp(program, kEMShader_PositionTextureColorAlphaTest);
        Add(s, program, kLayoutQuadBuffer, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTextureNpotNpot, tiles);
    }
    // A clip's stencil (a draw node) marked and unmarked, and what a clip holds: pictures, texts
    // and colour layers.
    Add(s, kEMShader_PositionLengthTexureColor, kLayoutVertex2, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false,
        kTargetClipMark);
    Add(s, kEMShader_PositionLengthTexureColor, kLayoutVertex2, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false,
        kTargetClipUnmark);
    // The clearing of a clip bit by a layout, drawn with a plain position array instead of a draw
    // node's vertices.
    Add(s, kEMShader_Position_uColor, kLayoutPos, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, -1, false, kTargetClipUnmark);
    AddTextured(s, kEMShader_PositionTextureColor, kLayoutQuad, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, kTargetClipContent);
    Add(s, kEMShader_PositionColor, kLayoutPosColor, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -1, false,
        kTargetClipContent);
    return s;
}

// Builds everything draw() relies on and returns false when there is no context. The GL objects
// are made once and shared by all states; only the filter and the vertex data change from draw to
// draw.
bool EMProgramWarmer::init()
{
    m_states = defaultStates();
    // Opaque white texels: the pixel drawn is wiped by the frame's clear either way.
    const unsigned char texels[3 * 3 * 4] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    };
    // The smaller textures read only the front of the texel array: 2 by 2 takes 16 of its 36
    // bytes, 3 by 2 takes 24.
    for (int i = 0; i < kTextureClassCount; ++i) {
        glGenTextures(1, &m_textures[i]);
        // No current GL context (a tool, a test without a surface): nothing can be drawn ahead.
        if (!m_textures[i]) {
            EMLog("EMProgramWarmer: no GL context, no program is drawn ahead");
            return false;
        }
        emGLBindTexture2D(m_textures[i]);
        // When the cache already has this name on unit 0 the bind makes no GL call, and another
        // unit may be active; the parameters and the upload below act on the active unit.
        glActiveTexture(GL_TEXTURE0);
        // Rows are packed without gaps. If an alignment of 8 had been left set, the 12-byte rows
        // of a 3-texel texture would be read 16 bytes apart, and the third would end at byte 44 of
        // 36.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // OpenGL ES 2 samples a texture whose sides are not powers of two only when it is clamped
        // to the edge and has no mipmap filter; draw() sets the filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSides[i][0], kTextureSides[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels);
    }
    static const GLushort kIndices[6] = { 0, 1, 2, 3, 2, 1 };
    // The indices are the same for each quad and are uploaded once here. The vertex buffer only
    // gets its name now; draw() gives it storage.
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // A driver may lay out an array object's vertices apart from those of array 0: where atlases
    // draw through array objects, so do these states.
    const emGLExtensions& ext = emGLGetExtensions();
    if (ext.hasVertexArrays()) {
        // Two objects over the same buffers: the first reads three floats of position, the second
        // two, as particles do. Without array object support both names stay 0, and draw() takes
        // that as the sign to set the attributes by hand.
        ext.genVertexArrays(2, m_arrays);
        for (int particle = 0; particle < 2; ++particle) {
            emGLBindVAO(m_arrays[particle]);
            // Must come before the pointers are set, because each pointer remembers the array
            // buffer bound at that time. The buffer is still empty, which does no harm until
            // something is drawn from it.
            glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
            // Enabled directly and not with emGLEnableVertexAttribs, which would switch back to
            // array object 0 and whose record describes that one only.
            glEnableVertexAttribArray(kEMVertexAttrib_Position);
            glEnableVertexAttribArray(kEMVertexAttrib_Color);
            glEnableVertexAttribArray(kEMVertexAttrib_TexCoords);
            emGLPointQuadAttributes(particle ? 2 : 3, 0);
            // The element buffer binding is stored in the array object, so binding the object
            // later is enough to draw.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        }
        // Array object 0 has to be bound before the element buffer is released; in the other order
        // the release would be stored in the second object and its indices lost.
        emGLBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return true;
}

// The time is checked after each draw, so a slow build can overrun the limit by one state, and a
// limit of 0 draws exactly one. Once the list is done further calls draw nothing and return true.
bool EMProgramWarmer::warm(double seconds)
{
    const double start = Seconds();
    while (!isDone()) {
        // The index moves on before the draw, so a state that draw() skips for want of a program
        // still counts and cannot hold up the rest.
        draw(m_states[m_next++]);
        if (Seconds() - start >= seconds) {
            break;
        }
    }
    return isDone();
}

void EMProgramWarmer::draw(const State& state)
{
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(state.program);
    if (!program || !program->getProgram()) {
        return;
    }
    // One pixel at the framebuffer's lower left corner, in clip coordinates.
    GLint viewport[4] = { 0, 0, 1, 1 };
    // The 1 by 1 default stands if the query writes nothing.
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Clip space is 2 wide, so one pixel is 2 / width: at a width of 800 the right edge is -1 +
    // 0.0025 = -0.9975. A width of 0 is taken as 1 to avoid dividing by zero.
    const float x1 = -1.0f + 2.0f / float(viewport[2] > 0 ? viewport[2] : 1);
    const float y1 = -1.0f + 2.0f / float(viewport[3] > 0 ? viewport[3] : 1);
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

    // Uniform values go to the program in use, so this comes before they are set. The identity
    // matrix lets the vertices be given directly in clip coordinates.
    program->use();
    program->setUniformMatrix4v(program->getUniformLocation(kEMUniformMVPMatrix), kIdentity, 1);
    const GLuint name = program->getProgram();
    // Only some of the programs have this uniform and the ones below; GL answers -1 for a name the
    // program lacks, and the setting is then skipped.
    const GLint colour = glGetUniformLocation(name, "u_color");
    if (colour != -1) {
        program->setUniformFloat4(colour, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    const GLint alphaValue = glGetUniformLocation(name, kEMUniformAlphaTestValue);
    if (alphaValue != -1) {
        program->setUniformFloat(alphaValue, 0.5f);
    }
    // Looked up outside the texture branch because the end of the method needs it again to empty
    // unit 1.
    const GLint mask = glGetUniformLocation(name, "u_mask");
    if (state.texture >= 0 && state.texture < kTextureClassCount) {
        const GLuint texture = m_textures[state.texture];
        emGLBindTexture2D(texture);
        // The state cache leaves the active unit where its last bind left it.
        glActiveTexture(GL_TEXTURE0);
        // The filter belongs to the texture object, and the same four textures serve both filters,
        // so it is set again for each draw. Neither value uses mipmaps, as only level 0 was
        // uploaded.
        const GLint filter = state.nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        if (mask != -1) {
            emGLBindTexture2DN(1, texture);
            glActiveTexture(GL_TEXTURE0);
        }
    }
    emGLBlendFunc(state.blendSrc, state.blendDst);

    const bool stencil = state.target != kTargetPlain;
    if (stencil) {
        EMStencilTarget::begin();
        glEnable(GL_STENCIL_TEST);
        switch (state.target) {
        case kTargetClipMark:
        case kTargetClipUnmark:
            glStencilMask(kClipBit);
            // GL_NEVER fails the test for each fragment, so no colour is written and the first
            // stencil operation applies: GL_REPLACE sets the bit to 1, GL_ZERO clears it. The mask
            // keeps the other seven bits untouched.
            glStencilFunc(GL_NEVER, GLint(kClipBit), kClipBit);
            glStencilOp(state.target == kTargetClipMark ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
            break;
        case kTargetClipContent:
            glStencilMask(kClipBit);
            // Passes only where the first layer's bit is set; the other bits are masked out of the
            // comparison, and the stencil is left as it is.
            glStencilFunc(GL_EQUAL, GLint(kClipBit), kClipBit);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case kTargetShapeRaise:
        case kTargetShapeLower:
            glStencilMask(0xFF);
            // The shape itself must not be seen, only counted. The mask would also hold back later
            // colour clears, so it is opened again after the draw.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            // Acts on the pixels that pass the test: GL_INCR takes a count of 0 to 1, while
            // GL_DECR clamps at 0.
            glStencilOp(GL_KEEP, GL_KEEP, state.target == kTargetShapeRaise ? GL_INCR : GL_DECR);
            break;
        // Content of a shape: drawn where the count is 1, that is, inside one raised shape.
        default:
            glStencilMask(0xFF);
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        }
    }

    // With an array buffer bound GL would read the client addresses below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    switch (state.layout) {
    case kLayoutQuad:
    case kLayoutQuadBuffer:
    case kLayoutParticle: {
        emVertexPCT quad[4];
        std::memset(quad, 0, sizeof(quad));
        // Corners in the order emGLDrawQuad expects: bottom left, bottom right, top left, top
        // right. Texture v runs the other way, so corner 0 gets (0, 1) and corner 3 gets (1, 0).
        const float xs[4] = { -1.0f, x1, -1.0f, x1 };
        const float ys[4] = { -1.0f, -1.0f, y1, y1 };
        for (int i = 0; i < 4; ++i) {
            quad[i].vertices = { xs[i], ys[i], 0.0f };
            quad[i].colors = { 255, 255, 255, 255 };
            quad[i].texCoords = { i % 2 ? 1.0f : 0.0f, i / 2 ? 0.0f : 1.0f };
        }
        const bool particle = state.layout == kLayoutParticle;
        if (state.layout == kLayoutQuad) {
            emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
            emGLPointQuadAttributes(3, reinterpret_cast<uintptr_t>(quad));
            emGLDrawQuad();
            break;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        // The storage is given anew at each draw. The array objects refer to the buffer by name
        // and offset, so their pointers stay valid.
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_DYNAMIC_DRAW);
        // The array object brings the attributes and the element buffer with it. Without one, both
        // are set on array object 0, with base 0 as an offset into the bound buffer.
        if (m_arrays[0]) {
            emGLBindVAO(m_arrays[particle ? 1 : 0]);
        } else {
            emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
            emGLPointQuadAttributes(particle ? 2 : 3, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        }
        // With an element buffer bound the null pointer means offset 0, the first of the six
        // indices.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        // Either way no element buffer stays in effect, since later draws may pass their indices
        // from client memory.
        if (m_arrays[0]) {
            emGLBindVAO(0);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        break;
    }
    case kLayoutVertex2: {
        // One triangle of three corners is enough here; what counts is the vertex format, with two
        // floats of position and colours as bytes.
        emVertex2PCT triangle[3];
        std::memset(triangle, 0, sizeof(triangle));
        const float xs[3] = { -1.0f, x1, -1.0f };
        const float ys[3] = { -1.0f, -1.0f, y1 };
        for (int i = 0; i < 3; ++i) {
            triangle[i].vertices = { xs[i], ys[i] };
            triangle[i].colors = { 255, 255, 255, 255 };
            triangle[i].texCoords = { 0.0f, 0.0f };
        }
        const char* base = reinterpret_cast<const char*>(triangle);
        const GLsizei stride = sizeof(emVertex2PCT);
        emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(emVertex2PCT, vertices));
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(emVertex2PCT, colors));
        glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(emVertex2PCT, texCoords));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    case kLayoutPosColor:
    case kLayoutPos:
    case kLayoutPosUV: {
        // The corners run round the pixel, as a triangle fan needs, unlike the strip order of the
        // indexed quads. The arrays are locals: GL reads them during the draw call, and whoever
        // draws next must set its own pointers.
        const float positions[8] = { -1.0f, -1.0f, x1, -1.0f, x1, y1, -1.0f, y1 };
        const float colours[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
        const float uvs[8] = { 0, 0, 1, 0, 1, 1, 0, 1 };
        // Only the arrays this layout fills are enabled; an enabled array without a new pointer
        // would be read from an address left by an earlier draw.
        unsigned int flags = kEMVertexAttribFlag_Position;
        if (state.layout == kLayoutPosColor) {
            flags |= kEMVertexAttribFlag_Color;
        } else if (state.layout == kLayoutPosUV) {
            flags |= kEMVertexAttribFlag_TexCoords;
        }
        emGLEnableVertexAttribs(flags);
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        if (state.layout == kLayoutPosColor) {
            glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colours);
        } else if (state.layout == kLayoutPosUV) {
            glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        }
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        break;
    }
    }

    if (stencil) {
        // The stencil as the clips expect to find it: cleared, untested, every bit writable.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // Has to come before the clear, because glClear respects the stencil mask: after a clip
        // state with mask 1 only the lowest bit would be cleared.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_STENCIL_TEST);
        // Comes after the clear, which is meant for the stencil target while it is still in use.
        EMStencilTarget::end();
    }
    if (mask != -1) {
        // Emptied through the cache, so that unit 1 is not left recorded with a texture the
        // destructor will delete. Unit 0 is then made active again for code that sets texture
        // state directly.
        emGLBindTexture2DN(1, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

NS_EM_END
