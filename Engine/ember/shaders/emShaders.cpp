/*
 * Holds the GLSL texts as raw strings, in vertex and fragment halves that are joined when a
 * program is linked. A vertex text moves positions by EM_MVPMatrix and passes colour or texture
 * coordinates on in varyings, and a fragment text turns them into the pixel. The halves meet by
 * varying name alone: a fragment text that reads a varying its vertex text does not declare fails
 * to link, while a varying left unread does no harm. That lets one vertex text serve several
 * fragment texts.
 */
#include "emShaders.h"

NS_EM_BEGIN

// Colour varyings are low precision and texture coordinates medium precision on OpenGL ES.

const char* const emPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = EM_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies the four channels alike, so a texture with premultiplied alpha needs a vertex colour
// already scaled by its opacity; EMSprite::updateColor does that scaling.
const char* const emPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(EM_Texture0, v_texCoord);
}
)";

const char* const emPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
uniform float EM_alpha_value;
void main()
{
    vec4 texColor = texture2D(EM_Texture0, v_texCoord);
    if (texColor.a <= EM_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const emPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = EM_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Reads only v_fragmentColor, so it links after emPositionColor_vert and after
// emPosition_uColor_vert.
const char* const emPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Passes no colour, so it links only with fragment texts that do not read v_fragmentColor.
const char* const emPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = EM_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const emPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
void main()
{
    gl_FragColor = texture2D(EM_Texture0, v_texCoord);
}
)";

// The tint is one uniform for the whole draw, which spares the vertices a colour attribute.
const char* const emPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
void main()
{
    gl_FragColor = texture2D(EM_Texture0, v_texCoord) * u_color;
}
)";

const char* const emPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
void main()
{
    // The texture gives only coverage.
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(EM_Texture0, v_texCoord).a);
}
)";

// Copies the uniform into v_fragmentColor, so the fragment half need not know whether the colour
// came per vertex or per draw. gl_PointSize has an effect only when points are drawn.
const char* const emPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = EM_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Scales the colour by its alpha here: (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5). The
// spellings v_color and v_texcoord differ from the other texts, so this half pairs only with
// emPositionColorLengthTexture_frag.
const char* const emPositionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
#endif
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = EM_MVPMatrix * a_position;
}
)";

// step gives 1 at its edge, so a point on the circle such as (0.6, 0.8) is kept, while (1, 1) with
// length 1.41 gets 0 in all four channels.
const char* const emPositionColorLengthTexture_frag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif
void main()
{
    // Inside the unit circle the fragment keeps its colour; outside it is transparent.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

const char* const emControlSwitch_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.r, texColor.g, texColor.b, maskColor.a * texColor.a);
}
)";

// The three weights add up to 1, so white stays white, and pure red becomes 0.299. Vertex colour
// is not read, so a node's tint and opacity do not show through this text.
const char* const emPositionTextureGray_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    // u_texture is never set: it stays on unit 0, where every node binds its texture.
    vec4 c = texture2D(u_texture, v_texCoord);
    float grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// Converts the texel to hue, saturation and lightness, adds the offsets and converts back. With
// zero offsets (0.5, 0.25, 0.25) gives L 0.375, S 0.333, H 0, then q 0.5 and p 0.25, which yields
// the same colour again. A grey texel takes D as 1 to avoid dividing by zero. The Add values for
// red, green, blue and alpha are factors, not offsets, and need 1 for no change.
const char* const emPositionHSL_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D EM_Texture0;
uniform float AddHue;
uniform float AddSat;
uniform float AddLig;
uniform float AddRed;
uniform float AddGreen;
uniform float AddBlue;
uniform float AddAlpha;

// Selections, not branches: a software driver builds code for this shader per draw state, and
// early returns and nested ifs make that several times slower.
float hue2rgb(float p, float q, float h)
{
    h = h < 0.0 ? h + 1.0 : h;
    h = h > 1.0 ? h - 1.0 : h;
    return 6.0 * h < 1.0 ? p + (q - p) * 6.0 * h
         : 2.0 * h < 1.0 ? q
         : 3.0 * h < 2.0 ? p + (q - p) * (2.0 / 3.0 - h) * 6.0
         : p;
}

void main()
{
    vec4 c = texture2D(EM_Texture0, v_texCoord);
    float cmax = max(c.r, max(c.g, c.b));
    float cmin = min(c.r, min(c.g, c.b));
    float L = (cmax + cmin) / 2.0;
    bool grey = cmax == cmin;
    float D = grey ? 1.0 : cmax - cmin;
    float S = grey ? 0.0 : D / (L < 0.5 ? cmax + cmin : 2.0 - (cmax + cmin));
    float H = c.r == cmax ? (c.g - c.b) / D : (c.g == cmax ? 2.0 + (c.b - c.r) / D : 4.0 + (c.r - c.g) / D);
    H = grey ? 0.0 : H / 6.0;
    H += AddHue;
    S += AddSat;
    L += AddLig;
    H = H < 0.0 ? H + 1.0 : H;
    H = clamp(H, 0.0, 1.0);
    S = clamp(S, 0.0, 1.0);
    L = clamp(L, 0.0, 1.0);
    float q = L < 0.5 ? L * (1.0 + S) : (L + S) - S * L;
    float p = 2.0 * L - q;
    vec3 rgb = S == 0.0 ? vec3(L, L, L)
                        : vec3(hue2rgb(p, q, H + 1.0 / 3.0), hue2rgb(p, q, H), hue2rgb(p, q, H - 1.0 / 3.0));
    gl_FragColor = vec4(rgb.r * AddRed, rgb.g * AddGreen, rgb.b * AddBlue, c.a * AddAlpha);
}
)";

NS_EM_END
