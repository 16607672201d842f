// Draws each built-in program once in every GL state the engine's nodes draw it in, so that a GL
// driver that builds a program's machine code per draw state (a software rasteriser builds one for
// each blend, texture size class, filter and stencil set-up, and its vertex stage for each way the
// vertices are laid out, client memory or a buffer; tens of ms apiece on first use) has
// built them before any screen needs them. Each draw covers one pixel of the bound framebuffer,
// which the frame's clear then wipes: call it before the director draws the scene (a scheduled
// update). Main thread only.
#pragma once

#include "EMGL.h"
#include "EMObject.h"

#include <vector>

NS_EM_BEGIN

class EMProgramWarmer : public EMObject
{
public:
    // How a state's vertices reach GL, as the node that draws it hands them over.
    enum Layout {
        kLayoutQuad,       // emVertexPCT quads by index from client memory (sprites)
        kLayoutQuadBuffer, // the same quads from array and element buffers (atlases: batches, labels, tiles)
        kLayoutParticle,   // the buffers' quads with a two-float position (particle systems)
        kLayoutVertex2,   // emVertex2PCT arrays (progress timers, draw nodes)
        kLayoutPosColor,  // separate position and float colour arrays (colour layers)
        kLayoutPos,       // a position array (draw primitives, overlay shapes)
        kLayoutPosUV,     // separate position and texture coordinate arrays (overlay pictures, textures)
    };
    // Where a state draws: the bound framebuffer, or the stencil target with the stencil set up as
    // the clips and the overlay's shapes set it.
    enum Target {
        kTargetPlain,
        kTargetClipMark,     // a clip's stencil drawn: never passes, marks the first layer's bit
        kTargetClipUnmark,   // the same for an inverted clip (or a layout clearing its bit)
        kTargetClipContent,  // drawn inside the first clip layer
        kTargetShapeRaise,   // an overlay shape raising the stencil count, colour writes off
        kTargetShapeLower,   // the same shape lowering it again
        kTargetShapeContent, // drawn inside an overlay shape
    };
    // The texture size classes a driver tells apart: power-of-two width and height or not.
    enum TextureClass { kTexturePotPot, kTextureNpotPot, kTexturePotNpot, kTextureNpotNpot, kTextureClassCount };

    struct State
    {
        const char* program = nullptr;
        Layout layout = kLayoutQuad;
        GLenum blendSrc = GL_ONE;
        GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
        int texture = -1; // a TextureClass, -1 for an untextured program
        bool nearest = false;
        Target target = kTargetPlain;
    };

    static EMProgramWarmer* create();
    ~EMProgramWarmer() override;

    // The states of every built-in program, those the screens meet most first.
    static std::vector<State> defaultStates();

    bool init();
    // Draws the next states until `seconds` have passed (at least one state a call). True once
    // every state has been drawn.
    bool warm(double seconds);
    bool isDone() const { return m_next >= m_states.size(); }
    size_t getStateCount() const { return m_states.size(); }
    size_t getDrawnCount() const { return m_next; }

private:
    void draw(const State& state);

    std::vector<State> m_states;
    size_t m_next = 0;
    GLuint m_textures[kTextureClassCount] = { 0, 0, 0, 0 };
    GLuint m_buffers[2] = { 0, 0 }; // a quad's vertices and indices
    GLuint m_arrays[2] = { 0, 0 };  // array objects over them, as atlases and particle systems keep theirs

};

NS_EM_END
