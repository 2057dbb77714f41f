// The browser's GL: the WebGL 2 context of the page's canvas, and the OpenGL 1.x calls the viewer
// makes, done by a small fixed-function layer of our own on WebGL (shaders of our own, so that
// nothing depends on the text of one emscripten version's GL emulation).
//
// Implemented features:
//  [X] Device context, pixel format and a WebGL 2 context on the page's canvas (#canvas); the
//      browser presents each frame when the frame callback returns, so swapBuffers only counts
//  [X] Model-view and projection stacks (load, translate, rotate, multiply, push, pop), gluPerspective
//  [X] Lighting as GL 1.x computes it per vertex: one positional light in eye space, ambient and
//      diffuse, the default material and scene ambient, normals used as given (GL_NORMALIZE off)
//  [X] GL_TEXTURE_2D with GL_MODULATE; texture 0 (or one without a level 0) draws untextured
//  [X] DXT levels through WEBGL_compressed_texture_s3tc when the page offers it (and did not ask
//      for its absence), as the GL_EXT_texture_compression_s3tc extension and glCompressedTexImage2DARB
//  [X] RGBA8 levels (the decoded path)
//  [X] glInterleavedArrays(GL_T2F_N3F_V3F) + glDrawElements(GL_UNSIGNED_SHORT) from client memory,
//      sent to buffers once per array and kept until forgetClientArrays (no upload per frame)
//  [X] glBegin(GL_LINES)/glColor3f/glVertex3f/glEnd (the normals), sent again only when changed
//  [X] Display lists of glBitmap calls (the baked font), glListBase, glCallLists, GL_LIST_BIT
//      attribute stack; glRasterPos2f with the current colour, depth-tested at the raster depth
//  [X] High-DPI canvases: the frame drawn at the canvas's size; bitmaps scaled by the whole
//      device-pixel ratio
//  [ ] Anything else of GL 1.x (the viewer does not call it; such a call fails to link)
// Owns the WebGL state: nothing of it is shared with other code.
#include "platform/gl_context.h"
#include "platform/baked_font.h"
#include "platform/gl_dc_internal.h"
#include "platform/web_internal.h"

#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// GL 1.x names the WebGL headers do not have.
#define VT_GL_LIGHTING 0x0B50
// glEnable, glDisable and glLightfv react only to VT_GL_LIGHT0 + 1, the light after this one; this
// light itself is never matched.
#define VT_GL_LIGHT0 0x4000
#define VT_GL_TEXTURE_2D 0x0DE1
#define VT_GL_MODELVIEW 0x1700
#define VT_GL_PROJECTION 0x1701
#define VT_GL_POSITION 0x1203
#define VT_GL_AMBIENT 0x1200
#define VT_GL_DIFFUSE 0x1201
#define VT_GL_LINES 0x0001
#define VT_GL_COMPILE 0x1300
// The only layout glInterleavedArrays keeps: per vertex 2 texture floats, 3 normal floats, then 3
// position floats, 8 floats or 32 bytes, which is the stride and the offsets 0, 8 and 20 that
// glDrawElements uses.
#define VT_GL_T2F_N3F_V3F 0x2A2B
#define VT_GL_RGBA8 0x8058
#define VT_GL_UNSIGNED_BYTE 0x1401
// glGetString answers only these four names and returns null for any other.
#define VT_GL_EXTENSIONS 0x1F03
#define VT_GL_VERSION 0x1F02
#define VT_GL_RENDERER 0x1F01
#define VT_GL_VENDOR 0x1F00

namespace plat {

namespace {

using Matrix = std::array<double, 16>; // column after column, as GL keeps it

// Both matrix stacks start with one copy of this, and glLoadIdentity writes it over the top of the
// current stack.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Column-major product a x b: element (row, c) sums row of a times column c of b. Callers pass the
// current matrix as a and the new transform as b, so the new transform acts on vertices first, as
// GL's post-multiplication does.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

// Matrix times column vector, reading m column after column; used to put the light position into
// eye space and the raster position into eye and then clip space.
std::array<double, 4> transform(const Matrix& m, const std::array<double, 4>& v)
{
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return r;
}

// The inverse transpose of the upper 3 x 3 block: how GL turns normals into eye space.
std::array<float, 9> normalMatrix(const Matrix& m)
{
    // a..i are the upper 3 x 3 block read row by row out of the column-major array (m[4] is row 0,
    // column 1).
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A singular block (det 0) gives an all-zero normal matrix instead of a division by zero; in
    // the shader n is then zero, the diffuse term is 0 and lit vertices get only the ambient
    // terms.
    const double s = det != 0 ? 1.0 / det : 0.0;
    // Cofactors: (inverse)^T = cofactor matrix / det, stored column after column.
    return {static_cast<float>((e * i - f * h) * s), static_cast<float>(-(b * i - c * h) * s),
            static_cast<float>((b * f - c * e) * s),  static_cast<float>(-(d * i - f * g) * s),
            static_cast<float>((a * i - c * g) * s),  static_cast<float>(-(a * f - c * d) * s),
            static_cast<float>((d * h - e * g) * s),  static_cast<float>(-(a * h - b * g) * s),
            static_cast<float>((a * e - b * d) * s)};
}

// One recorded glBitmap of a display list, pointing into kBakedGlyphs; glCallLists recovers the
// glyph's index, and so its atlas column, by pointer difference.
struct BitmapCall {
    const BakedGlyph* glyph;
};

// The WebGL buffers made for one client vertex pointer; a vertexBuffer of 0 tells glDrawElements
// the arrays have not been sent yet.
struct ClientArrays {
    GLuint vertexBuffer = 0, indexBuffer = 0;
};

// Set only when a level 0 upload for this name ended with no GL error; until then useFixedFunction
// draws the mesh untextured.
struct Texture {
    bool hasLevel0 = false;
};

// All state of the layer, in the single global g; every entry point below reads or changes it, and
// setUpPrograms fills the GL handles.
struct State {
    // 0 until wglCreateContext succeeds; wglMakeCurrent refuses while it is 0 and wglDeleteContext
    // sets it back to 0.
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // Recomputed at each wglMakeCurrent; it decides both the extension string glGetString reports
    // and whether wglGetProcAddress hands out vtCompressedTexImage2D.
    bool s3tc = false;
    // lineBuffer keeps the last glBegin/glEnd lines between frames; quadBuffer is refilled with
    // six vertices for every glyph drawn.
    GLuint program = 0, glyphProgram = 0, glyphTexture = 0, lineBuffer = 0, quadBuffer = 0;
    // Uniform locations, -1 until setUpPrograms looks them up; the u ones belong to program, the g
    // ones below to glyphProgram.
    GLint uModelView = -1, uProjection = -1, uNormal = -1, uLightOn = -1, uLightPosition = -1, uLightAmbient = -1,
          uLightDiffuse = -1, uTextureOn = -1, uColor = -1, uSampler = -1, uUseVertexColor = -1;
    GLint gPixelToClip = -1, gColor = -1, gDepth = -1, gSampler = -1;
    // Any mode other than VT_GL_PROJECTION selects the model-view stack, in currentMatrix,
    // glPushMatrix and glPopMatrix alike.
    GLenum matrixMode = VT_GL_MODELVIEW;
    // The back of each stack is its current matrix; glPopMatrix never removes the last entry, so
    // back() always exists.
    std::vector<Matrix> modelView{kIdentity}, projection{kIdentity};
    bool lighting = false, texturing = false, light1 = false;
    // The GL 1.x defaults for a light other than light 0: directional along +z in eye space, black
    // ambient and diffuse.
    std::array<float, 4> lightPosition{0, 0, 1, 0}, lightAmbient{0, 0, 0, 1}, lightDiffuse{0, 0, 0, 1};
    // Set by glColor3f with alpha fixed at 1; used as the unlit mesh colour, copied into each
    // immediate vertex and latched by glRasterPos2f.
    std::array<float, 4> color{1, 1, 1, 1};
    GLuint boundTexture = 0;
    std::map<GLuint, Texture> textures;
    // The pointer from the last glInterleavedArrays, or null when its format was not T2F_N3F_V3F;
    // glDrawElements draws nothing while it is null and uses it as the clientArrays key.
    const void* interleaved = nullptr;
    // Keyed by address alone: arrays given again at the same address reuse the buffers sent the
    // first time, until forgetClientArrays clears the map.
    std::map<const void*, ClientArrays> clientArrays;
    // Immediate mode: position and colour per vertex.
    bool inBegin = false;
    // Seven floats per vertex, x, y, z then r, g, b, a; lastLines is what lineBuffer holds now.
    std::vector<float> immediate, lastLines;
    // Display lists.
    std::map<GLuint, std::vector<BitmapCall>> lists;
    // glGenLists hands out names upward from nextList, starting at 1, with no reuse.
    GLuint nextList = 1, compiling = 0, listBase = 0;
    // glPushAttrib pushes listBase here and glPopAttrib restores it; popping an empty stack does
    // nothing.
    std::vector<GLuint> listBaseStack;
    // Raster position in window pixels (bottom-left origin), its depth and colour.
    bool rasterValid = false;
    // Raster position in canvas pixels, and its depth in 0..1; glCallLists advances rasterX by
    // each glyph's advance.
    double rasterX = 0, rasterY = 0, rasterDepth = 0;
    std::array<float, 4> rasterColor{1, 1, 1, 1};
    // Size of the glyph atlas texture, the divisors that turn atlas columns and rows into texture
    // coordinates in drawGlyph.
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<int> glyphAtlasX; // each glyph's column in the atlas
    // Counts swapBuffers calls, read back by web::framesPresented.
    unsigned frames = 0;
    // The canvas size and device-pixel ratio, taken from web::canvasSize at each wglMakeCurrent;
    // these defaults hold only before that.
    int width = 800, height = 600;
    double pixelRatio = 1;
};

State g;

// The top of the stack glMatrixMode selected, the matrix that load, translate, rotate and
// gluPerspective replace.
Matrix& currentMatrix()
{
    return g.matrixMode == VT_GL_PROJECTION ? g.projection.back() : g.modelView.back();
}

// With the light on, light ambient black and diffuse white hitting a surface head on (dot 1), each
// channel is 0.04 + 0 + 1 x 1 x 0.8 = 0.84; a w of 0 in the light position means a direction,
// otherwise a point in eye space.
const char* const kVertexShader = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormal;
uniform bool uLightOn;
uniform bool uUseVertexColor;
uniform vec4 uLightPosition; // eye space
uniform vec4 uLightAmbient;
uniform vec4 uLightDiffuse;
uniform vec4 uColor;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vTexCoord = aTexCoord;
    if (uLightOn) {
        // GL 1.x: scene ambient 0.2 x material ambient 0.2, light ambient x 0.2, diffuse x 0.8.
        vec3 n = uNormal * aNormal;
        vec3 toLight = uLightPosition.w == 0.0 ? uLightPosition.xyz : uLightPosition.xyz - eye.xyz;
        float d = max(dot(n, normalize(toLight)), 0.0);
        vec3 c = vec3(0.04) + uLightAmbient.rgb * 0.2 + d * uLightDiffuse.rgb * 0.8;
        vColor = vec4(clamp(c, 0.0, 1.0), 1.0);
    } else {
        vColor = uUseVertexColor ? aColor : uColor;
    }
}
)";

// GL_MODULATE: the vertex colour, lit or flat, multiplies the texel; untextured draws keep the
// vertex colour alone.
const char* const kFragmentShader = R"(
precision highp float;
uniform bool uTextureOn;
uniform sampler2D uSampler;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = uTextureOn ? vColor * texture2D(uSampler, vTexCoord) : vColor;
}
)";

// Glyph quads: window pixels to clip space, the glyph's bits from the atlas, set bits only.
const char* const kGlyphVertexShader = R"(
attribute vec2 aPixel;
attribute vec2 aTexel;
uniform vec4 uPixelToClip;
uniform float uDepth;
varying vec2 vTexel;
void main() {
    vTexel = aTexel;
    gl_Position = vec4(aPixel * uPixelToClip.xy + uPixelToClip.zw, uDepth, 1.0);
}
)";

// Texels under 0.5 (the glyph's unset bits) are discarded, so a glyph's background writes neither
// colour nor depth.
const char* const kGlyphFragmentShader = R"(
precision highp float;
uniform sampler2D uSampler;
uniform vec4 uColor;
varying vec2 vTexel;
void main() {
    if (texture2D(uSampler, vTexel).r < 0.5) discard;
    gl_FragColor = uColor;
}
)";

// A compile failure is only logged, with up to 1023 characters of the info log; the shader handle
// is returned either way.
GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint ok = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        web::consoleLine(std::string("shader: ") + log);
    }
    return shader;
}

// Attribute names get locations 0, 1, 2, ... in list order before linking; the draw code relies on
// this: in the main program position 0, normal 1, texture 2, colour 3, in the glyph program pixel
// 0 and texel 1.
GLuint link(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
{
    GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    emscripten_glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    GLuint index = 0;
    for (const char* name : attributes)
        emscripten_glBindAttribLocation(program, index++, name);
    emscripten_glLinkProgram(program);
    return program;
}

// The baked glyphs side by side in one luminance texture, bottom rows first as glBitmap has them.
void buildGlyphAtlas()
{
    g.glyphAtlasX.assign(kBakedCount, 0);
    // height starts at 1 so that an atlas of glyphs without rows still has one row.
    int width = 0, height = 1;
    for (std::uint32_t i = 0; i < kBakedCount; ++i) {
        g.glyphAtlasX[i] = width;
        // One empty column between neighbours: with widths 5 and 7, glyph 0 starts at column 0,
        // glyph 1 at column 6, and the atlas is 14 wide.
        width += kBakedGlyphs[i].glyph.width + 1;
        height = std::max(height, kBakedGlyphs[i].glyph.rows);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (std::uint32_t i = 0; i < kBakedCount; ++i) {
        const BakedGlyph& b = kBakedGlyphs[i];
        // A bitmap row takes whole bytes, leftmost pixel in the top bit: width 10 takes 2 bytes a
        // row, and pixel 9 is byte 1 under mask 0x80 >> 1.
        const int rowBytes = (b.glyph.width + 7) / 8;
        for (int r = 0; r < b.glyph.rows; ++r)
            for (int x = 0; x < b.glyph.width; ++x)
                if (kBakedGlyphBits[b.bitsOffset + static_cast<std::size_t>(r) * rowBytes + (x >> 3)] & (0x80 >> (x & 7)))
                    pixels[static_cast<std::size_t>(r) * width + g.glyphAtlasX[i] + x] = 255;
    }
    g.atlasWidth = width;
    g.atlasHeight = height;
    emscripten_glGenTextures(1, &g.glyphTexture);
    emscripten_glBindTexture(GL_TEXTURE_2D, g.glyphTexture);
    // One-byte rows of arbitrary width need unpack alignment 1; it goes back to the GL default 4
    // right after, for the viewer's own uploads.
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                            pixels.data());
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Nearest sampling and edge clamping keep each glyph pixel a solid texel, with no blending
    // into its neighbours or the empty gap.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Run from every successful wglMakeCurrent: it makes both programs, the two shared buffers and the
// glyph atlas in the context just made current.
void setUpPrograms()
{
    g.program = link(kVertexShader, kFragmentShader, {"aPosition", "aNormal", "aTexCoord", "aColor"});
    g.uModelView = emscripten_glGetUniformLocation(g.program, "uModelView");
    g.uProjection = emscripten_glGetUniformLocation(g.program, "uProjection");
    g.uNormal = emscripten_glGetUniformLocation(g.program, "uNormal");
    g.uLightOn = emscripten_glGetUniformLocation(g.program, "uLightOn");
    g.uUseVertexColor = emscripten_glGetUniformLocation(g.program, "uUseVertexColor");
    g.uLightPosition = emscripten_glGetUniformLocation(g.program, "uLightPosition");
    g.uLightAmbient = emscripten_glGetUniformLocation(g.program, "uLightAmbient");
    g.uLightDiffuse = emscripten_glGetUniformLocation(g.program, "uLightDiffuse");
    g.uTextureOn = emscripten_glGetUniformLocation(g.program, "uTextureOn");
    g.uColor = emscripten_glGetUniformLocation(g.program, "uColor");
    g.uSampler = emscripten_glGetUniformLocation(g.program, "uSampler");
    g.glyphProgram = link(kGlyphVertexShader, kGlyphFragmentShader, {"aPixel", "aTexel"});
    g.gPixelToClip = emscripten_glGetUniformLocation(g.glyphProgram, "uPixelToClip");
    g.gColor = emscripten_glGetUniformLocation(g.glyphProgram, "uColor");
    g.gDepth = emscripten_glGetUniformLocation(g.glyphProgram, "uDepth");
    g.gSampler = emscripten_glGetUniformLocation(g.glyphProgram, "uSampler");
    emscripten_glGenBuffers(1, &g.lineBuffer);
    emscripten_glGenBuffers(1, &g.quadBuffer);
    buildGlyphAtlas();
}

std::array<float, 16> toFloats(const Matrix& m)
{
    std::array<float, 16> f{};
    for (int i = 0; i < 16; ++i)
        f[i] = static_cast<float>(m[i]);
    return f;
}

// The fixed-function state as the shader's uniforms, for a draw of the mesh or of lines.
void useFixedFunction(bool lit, bool textured, bool vertexColor)
{
    // Every uniform is sent again on every draw, as drawGlyph switches to the glyph program in
    // between; lit and textured only narrow what glEnable has switched on.
    emscripten_glUseProgram(g.program);
    const std::array<float, 16> modelView = toFloats(g.modelView.back()), projection = toFloats(g.projection.back());
    const std::array<float, 9> normal = normalMatrix(g.modelView.back());
    emscripten_glUniformMatrix4fv(g.uModelView, 1, GL_FALSE, modelView.data());
    emscripten_glUniformMatrix4fv(g.uProjection, 1, GL_FALSE, projection.data());
    emscripten_glUniformMatrix3fv(g.uNormal, 1, GL_FALSE, normal.data());
    // Mesh draws ask for light, lines do not; either way the light counts only while
    // VT_GL_LIGHTING is enabled.
    const bool lightOn = lit && g.lighting;
    emscripten_glUniform1i(g.uLightOn, lightOn);
    emscripten_glUniform1i(g.uUseVertexColor, vertexColor);
    // A disabled light adds nothing; the scene's ambient still does.
    const std::array<float, 4> none{0, 0, 0, 1};
    emscripten_glUniform4fv(g.uLightPosition, 1, g.lightPosition.data());
    // Only light1 is honoured; while it is disabled its ambient and diffuse go in as black,
    // leaving the 0.04 scene ambient as the lit colour.
    emscripten_glUniform4fv(g.uLightAmbient, 1, g.light1 ? g.lightAmbient.data() : none.data());
    emscripten_glUniform4fv(g.uLightDiffuse, 1, g.light1 ? g.lightDiffuse.data() : none.data());
    emscripten_glUniform4fv(g.uColor, 1, g.color.data());
    const auto texture = g.textures.find(g.boundTexture);
    // Texturing needs all four: asked for by the draw, enabled, a name glGenTextures registered,
    // and an accepted level 0.
    const bool textureOn = textured && g.texturing && texture != g.textures.end() && texture->second.hasLevel0;
    emscripten_glUniform1i(g.uTextureOn, textureOn);
    emscripten_glUniform1i(g.uSampler, 0);
    emscripten_glActiveTexture(GL_TEXTURE0);
    // With textures off, unit 0 is bound to 0, so the glyph atlas drawGlyph left there is not
    // sampled by the main program.
    emscripten_glBindTexture(GL_TEXTURE_2D, textureOn ? g.boundTexture : 0);
}

void drawGlyph(const BakedGlyph& b, std::uint32_t index)
{
    // Without a valid raster position nothing is drawn and the raster position does not advance
    // either, so a whole clipped string is skipped.
    if (!g.rasterValid)
        return;
    // The whole part of the device-pixel ratio, at least 1: ratio 2.5 draws bitmaps twice their
    // size, ratio 0.75 at their size.
    const double scale = std::max(1.0, std::floor(g.pixelRatio));
    // As Mesa places a bitmap: the raster position less the origin, floored (with its epsilon).
    const double x = std::floor(g.rasterX / scale + 0.0001 - b.glyph.xorig) * scale;
    const double y = std::floor(g.rasterY / scale + 0.0001 - b.glyph.yorig) * scale;
    if (b.glyph.width > 0 && b.glyph.rows > 0) {
        const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
        // The far corner is the origin plus the glyph's size in scaled pixels: a 6 x 9 glyph at
        // scale 2 covers 12 x 18 canvas pixels.
        const float x1 = static_cast<float>(x + b.glyph.width * scale), y1 = static_cast<float>(y + b.glyph.rows * scale);
        const float s0 = static_cast<float>(g.glyphAtlasX[index]) / static_cast<float>(g.atlasWidth);
        const float s1 = static_cast<float>(g.glyphAtlasX[index] + b.glyph.width) / static_cast<float>(g.atlasWidth);
        // The atlas's bottom row is t = 0, so a glyph of 9 rows in an atlas 12 rows high ends at t
        // = 0.75.
        const float t1 = static_cast<float>(b.glyph.rows) / static_cast<float>(g.atlasHeight);
        // Two triangles, (x0,y0)(x1,y0)(x1,y1) and (x0,y0)(x1,y1)(x0,y1), four floats a vertex,
        // pixel x, y then s, t: hence stride 16 and the texel offset 8.
        const float quad[] = {x0, y0, s0, 0, x1, y0, s1, 0, x1, y1, s1, t1, x0, y0, s0, 0, x1, y1, s1, t1, x0, y1, s0, t1};
        emscripten_glUseProgram(g.glyphProgram);
        // Pixel to clip space is p x 2 / size - 1: on an 800-wide canvas pixel 0 maps to -1, 400
        // to 0, and 800 to +1.
        emscripten_glUniform4f(g.gPixelToClip, 2.0f / static_cast<float>(g.width), 2.0f / static_cast<float>(g.height),
                               -1.0f, -1.0f);
        // The raster depth, in 0..1, back to clip depth -1..1 with w 1, so the depth test compares
        // the glyph at the depth glRasterPos2f found.
        emscripten_glUniform1f(g.gDepth, static_cast<float>(g.rasterDepth * 2.0 - 1.0));
        emscripten_glUniform4fv(g.gColor, 1, g.rasterColor.data());
        emscripten_glUniform1i(g.gSampler, 0);
        emscripten_glActiveTexture(GL_TEXTURE0);
        emscripten_glBindTexture(GL_TEXTURE_2D, g.glyphTexture);
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, g.quadBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        emscripten_glEnableVertexAttribArray(0);
        emscripten_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
        emscripten_glEnableVertexAttribArray(1);
        emscripten_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        // Turns off the mesh and line arrays, so only the glyph program's two arrays are enabled
        // for this draw.
        for (GLuint a = 2; a < 4; ++a)
            emscripten_glDisableVertexAttribArray(a);
        emscripten_glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    // The advance is in scaled pixels, as the position is; e.g. advance 7 at scale 2 moves the
    // next glyph 14 pixels right.
    g.rasterX += b.glyph.advance * scale;
}

} // namespace

namespace web {

void forgetClientArrays()
{
    // Deletes every buffer glDrawElements made and empties the map, so the next draw from any
    // pointer sends its arrays again.
    for (auto& [pointer, arrays] : g.clientArrays) {
        emscripten_glDeleteBuffers(1, &arrays.vertexBuffer);
        emscripten_glDeleteBuffers(1, &arrays.indexBuffer);
    }
    g.clientArrays.clear();
}

unsigned framesPresented()
{
    // The number of swapBuffers calls since the program started; the browser does the presenting
    // itself.
    return g.frames;
}

} // namespace web

// ---- The context --------------------------------------------------------------------------------

HDC getDC(HWND window)
{
    // One static device context serves every window: each getDC rebinds it to its window, and its
    // pixel format and selected font carry over.
    if (!window)
        return nullptr;
    static DeviceContext dc;
    dc.window = window;
    return &dc;
}

int releaseDC(HWND, HDC)
{
    // The device context is static, so there is nothing to free, and the call always reports
    // success.
    return 1;
}

int choosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted)
{
    // Format 1 is the only format, offered for any descriptor pixelFormatSupported accepts.
    return dc && gl_internal::pixelFormatSupported(wanted) ? 1 : 0;
}

bool setPixelFormat(HDC dc, int format, const PixelFormatDescriptor* wanted)
{
    // Any non-null descriptor is taken as format 1; it is stored, but wglCreateContext sets its
    // attributes without reading it.
    if (!dc || format != 1 || !wanted)
        return false;
    dc->pixelFormat = 1;
    dc->format = *wanted;
    return true;
}

HGLRC wglCreateContext(HDC dc)
{
    // The pixel format must be set first, as with the other backends.
    if (!dc || dc->pixelFormat != 1)
        return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    // No alpha channel, a depth buffer and no multisampling on a WebGL 2 context.
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = false;
    // The drawing buffer survives the browser's presenting, so reading the canvas back after a
    // frame still sees its picture.
    attributes.preserveDrawingBuffer = true; // the page reads pictures back (tests, screenshots)
    // No extension is on unless asked for: S3TC becomes available only through the explicit enable
    // in wglMakeCurrent.
    attributes.enableExtensionsByDefault = false;
    g.context = emscripten_webgl_create_context("#canvas", &attributes);
    // Emscripten returns a positive handle on success and a zero or negative result code on
    // failure.
    if (g.context <= 0)
        return nullptr;
    // A fixed non-null token stands for the one context; it is never dereferenced here, and every
    // successful call returns the same value while replacing g.context.
    static RenderingContext* const kContext = reinterpret_cast<RenderingContext*>(1);
    return kContext;
}

bool wglMakeCurrent(HDC dc, HGLRC context)
{
    // A null context releases whatever WebGL context is current.
    if (!context)
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
    if (!dc || !g.context || emscripten_webgl_make_context_current(g.context) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    // S3TC needs both the page's consent and the browser's grant of the WebGL extension; both
    // glGetString and wglGetProcAddress follow this flag.
    g.s3tc = web::pageOffersS3tc() && emscripten_webgl_enable_extension(g.context, "WEBGL_compressed_texture_s3tc");
    // The canvas size is read here only, so the viewport and the glyph pixel mapping keep the size
    // the canvas had at this call.
    web::canvasSize(g.width, g.height, g.pixelRatio);
    emscripten_glViewport(0, 0, g.width, g.height);
    // Programs, buffers and atlas are made here, so nothing can draw before the first successful
    // wglMakeCurrent.
    setUpPrograms();
    return true;
}

bool wglDeleteContext(HGLRC)
{
    // The argument is not read: whichever context g holds is destroyed.
    if (g.context)
        emscripten_webgl_destroy_context(g.context);
    g.context = 0;
    return true;
}

bool swapBuffers(HDC dc)
{
    if (!dc)
        return false;
    // Nothing is swapped here; the count is all swapBuffers keeps.
    ++g.frames; // the browser shows the canvas when the frame's callback returns
    return true;
}

// Declared ahead so wglGetProcAddress can hand out its address; defined with C linkage among the
// GL entry points below.
extern "C" void vtCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                       GLint border, GLsizei size, const void* data);

PROC wglGetProcAddress(const char* name)
{
    // The only entry point handed out, and only while S3TC is on; every other name gets null.
    if (name && g.s3tc && std::strcmp(name, "glCompressedTexImage2DARB") == 0)
        return reinterpret_cast<PROC>(&vtCompressedTexImage2D);
    return nullptr;
}

// ---- Fonts: the one baked font ----------------------------------------------------------------

HFONT createFont(int, int, int, int, int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t, std::uint32_t, std::uint32_t, const char*)
{
    // The one baked font stands behind every createFont; the token is never dereferenced, and
    // every argument is ignored.
    static Font* const kBaked = reinterpret_cast<Font*>(1);
    return kBaked;
}

HGDIOBJ selectObject(HDC dc, HGDIOBJ object)
{
    if (!dc)
        return nullptr;
    // Returns the previously selected object, or null the first time, as GDI does.
    HGDIOBJ previous = dc->selectedFont;
    dc->selectedFont = static_cast<Font*>(object);
    return previous;
}

bool deleteObject(HGDIOBJ object)
{
    // Nothing is owned, so deleting reports success for any non-null object.
    return object != nullptr;
}

bool wglUseFontBitmaps(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase)
{
    if (!dc)
        return false;
    // List listBase + i receives code first + i: with first 32, count 96 and listBase 1000, code
    // 65 goes to list 1033; a code outside the baked range gets an empty list, and an existing
    // list is cleared first.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::vector<BitmapCall>& list = g.lists[listBase + i];
        list.clear();
        const std::uint32_t code = first + i;
        if (code >= kBakedFirst && code < kBakedFirst + kBakedCount)
            list.push_back({&kBakedGlyphs[code - kBakedFirst]});
    }
    return true;
}

} // namespace plat

// ---- The GL 1.x entry points the viewer calls ------------------------------------------------------

using namespace plat;

extern "C" {

void vtCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height, GLint border,
                            GLsizei size, const void* data)
{
    // glGetError also returns and clears any earlier error, in which case this level counts as not
    // accepted either.
    emscripten_glCompressedTexImage2D(target, level, format, width, height, border, size, data);
    if (level == 0 && emscripten_glGetError() == GL_NO_ERROR)
        g.textures[g.boundTexture].hasLevel0 = true;
}

void glClear(GLbitfield mask)
{
    emscripten_glClear(mask);
}

void glClearColor(GLfloat r, GLfloat gr, GLfloat b, GLfloat a)
{
    emscripten_glClearColor(r, gr, b, a);
}

void glEnable(GLenum cap)
{
    // Light, texture and light1 switches live in g for the shader; only the depth test reaches
    // WebGL, and any other cap is ignored.
    if (cap == VT_GL_LIGHTING)
        g.lighting = true;
    else if (cap == VT_GL_TEXTURE_2D)
        g.texturing = true;
    else if (cap == VT_GL_LIGHT0 + 1)
        g.light1 = true;
    else if (cap == GL_DEPTH_TEST)
        emscripten_glEnable(cap);
}

void glDisable(GLenum cap)
{
    // Mirrors glEnable: the same caps, the same split between g and WebGL.
    if (cap == VT_GL_LIGHTING)
        g.lighting = false;
    else if (cap == VT_GL_TEXTURE_2D)
        g.texturing = false;
    else if (cap == VT_GL_LIGHT0 + 1)
        g.light1 = false;
    else if (cap == GL_DEPTH_TEST)
        emscripten_glDisable(cap);
}

void glShadeModel(GLenum) {} // smooth, the only model the viewer asks for

void glMatrixMode(GLenum mode)
{
    // Any mode is kept; every value but VT_GL_PROJECTION then acts on the model-view stack.
    g.matrixMode = mode;
}

void glLoadIdentity()
{
    currentMatrix() = kIdentity;
}

void glPushMatrix()
{
    auto& stack = g.matrixMode == VT_GL_PROJECTION ? g.projection : g.modelView;
    // The new top starts as a copy of the old one, as in GL.
    stack.push_back(stack.back());
}

void glPopMatrix()
{
    auto& stack = g.matrixMode == VT_GL_PROJECTION ? g.projection : g.modelView;
    // The bottom entry stays, so an extra pop leaves the current matrix as it is.
    if (stack.size() > 1)
        stack.pop_back();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix t = kIdentity;
    // A translation sits in the fourth column, elements 12 to 14 in column-major order.
    t[12] = x, t[13] = y, t[14] = z;
    currentMatrix() = multiply(currentMatrix(), t);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
    // A zero axis cannot be normalised, so the call changes nothing.
    if (length == 0)
        return;
    const double ux = x / length, uy = y / length, uz = z / length;
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // The axis-angle matrix column after column: 90 degrees about z gives c 0, s 1, t 1, so column
    // 0 is (0, 1, 0) and the x axis turns onto y.
    const Matrix r = {t * ux * ux + c,      t * ux * uy + s * uz, t * ux * uz - s * uy, 0,
                      t * ux * uy - s * uz, t * uy * uy + c,      t * uy * uz + s * ux, 0,
                      t * ux * uz + s * uy, t * uy * uz - s * ux, t * uz * uz + c,      0,
                      0,                    0,                    0,                    1};
    currentMatrix() = multiply(currentMatrix(), r);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    // Half the vertical field of view, in radians, as the cotangent below needs it.
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double deltaZ = zFar - zNear, sine = std::sin(radians);
    // A zero depth range, a zero angle or a zero aspect would divide by zero, so the current
    // matrix is left alone.
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    Matrix m{};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    // Worked: fovy 90, aspect 2, near 1, far 3 give cotangent 1, m[0] 0.5, m[5] 1, m[10] -4/2 = -2
    // and m[14] -2 x 1 x 3 / 2 = -3.
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1;
    m[14] = -2 * zNear * zFar / deltaZ;
    currentMatrix() = multiply(currentMatrix(), m);
}

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    // Only the light after light 0 is kept; other lights and a null array are ignored.
    if (light != VT_GL_LIGHT0 + 1 || !values)
        return;
    if (name == VT_GL_POSITION) {
        // Kept in eye space, as GL transforms it by the model-view matrix of the moment.
        const auto eye = transform(g.modelView.back(), {values[0], values[1], values[2], values[3]});
        g.lightPosition = {static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2]),
                           static_cast<float>(eye[3])};
    } else if (name == VT_GL_AMBIENT) {
        // Ambient and diffuse are copied as given; the material factors are applied in the shader.
        std::copy(values, values + 4, g.lightAmbient.begin());
    } else if (name == VT_GL_DIFFUSE) {
        std::copy(values, values + 4, g.lightDiffuse.begin());
    }
}

void glColor3f(GLfloat r, GLfloat gr, GLfloat b)
{
    // Alpha is fixed at 1, as glColor3f has no alpha argument.
    g.color = {r, gr, b, 1.0f};
}

void glGenTextures(GLsizei n, GLuint* names)
{
    emscripten_glGenTextures(n, names);
    // Each new name starts with no level 0, so it draws untextured until an upload succeeds.
    for (GLsizei i = 0; i < n; ++i)
        g.textures[names[i]] = {};
}

void glDeleteTextures(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i) {
        g.textures.erase(names[i]);
        // Deleting the bound name unbinds it here too, so no later upload marks a deleted entry.
        if (g.boundTexture == names[i])
            g.boundTexture = 0;
    }
    emscripten_glDeleteTextures(n, names);
}

void glBindTexture(GLenum target, GLuint name)
{
    // The name is recorded for hasLevel0 and texture checks; the target is passed to WebGL
    // unchecked.
    g.boundTexture = name;
    emscripten_glBindTexture(target, name);
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    emscripten_glTexParameteri(target, name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    // Level 0 with no GL error marks the bound name as drawable; the same rule as for compressed
    // levels.
    if (level == 0 && emscripten_glGetError() == GL_NO_ERROR)
        g.textures[g.boundTexture].hasLevel0 = true;
}

void glGetIntegerv(GLenum name, GLint* value)
{
    emscripten_glGetIntegerv(name, value);
}

const GLubyte* glGetString(GLenum name)
{
    // Static so the returned pointer outlives the call; each call rebuilds it from the current
    // s3tc flag.
    static std::string extensions;
    switch (name) {
    case VT_GL_EXTENSIONS:
        // Empty without S3TC, so hasExtension finds neither name and entryPointOffered refuses the
        // ARB compression entry points.
        extensions = g.s3tc ? "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc" : "";
        return reinterpret_cast<const GLubyte*>(extensions.c_str());
    case VT_GL_VERSION:
        // versionAtLeast reads this as 1.1, so every core entry point of GL 1.2 or later is
        // reported as not offered.
        return reinterpret_cast<const GLubyte*>("1.1 WebGL 2.0");
    case VT_GL_RENDERER:
        return reinterpret_cast<const GLubyte*>("Vantorel fixed-function layer on WebGL 2");
    case VT_GL_VENDOR:
        return reinterpret_cast<const GLubyte*>("Vantorel");
    default:
        return nullptr;
    }
}

void glInterleavedArrays(GLenum format, GLsizei, const void* pointer)
{
    // Any other format clears the pointer, and glDrawElements then draws nothing.
    g.interleaved = format == VT_GL_T2F_N3F_V3F ? pointer : nullptr;
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // Only 16-bit indices and a positive count draw; anything else is silently skipped.
    if (!g.interleaved || type != GL_UNSIGNED_SHORT || count <= 0)
        return;
    const auto* index = static_cast<const std::uint16_t*>(indices);
    // The lookup creates an empty entry on first use, which the zero vertexBuffer below then
    // fills.
    ClientArrays& arrays = g.clientArrays[g.interleaved];
    if (!arrays.vertexBuffer) {
        // The arrays stay as they are while the mesh is shown: sent once, as the largest index needs.
        const std::uint16_t most = *std::max_element(index, index + count);
        emscripten_glGenBuffers(1, &arrays.vertexBuffer);
        emscripten_glGenBuffers(1, &arrays.indexBuffer);
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, arrays.vertexBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, (static_cast<GLsizeiptr>(most) + 1) * 32, g.interleaved, GL_STATIC_DRAW);
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, arrays.indexBuffer);
        // Two bytes per 16-bit index: 600 indices send 1200 bytes.
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 2, indices, GL_STATIC_DRAW);
    }
    // Mesh draws are lit and textured as far as the enabled switches allow, with the current
    // colour and not a per-vertex one.
    useFixedFunction(true, true, false);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, arrays.vertexBuffer);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, arrays.indexBuffer);
    emscripten_glEnableVertexAttribArray(0);
    // Position at byte 20, normal at 8, texture coordinates at 0, all with the 32-byte stride of
    // T2F_N3F_V3F.
    emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(20));
    emscripten_glEnableVertexAttribArray(1);
    emscripten_glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    emscripten_glEnableVertexAttribArray(2);
    emscripten_glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(0));
    // The colour array is off and its constant set to white; uUseVertexColor is false for this
    // draw anyway.
    emscripten_glDisableVertexAttribArray(3);
    emscripten_glVertexAttrib4f(3, 1, 1, 1, 1);
    emscripten_glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
    // Unbinds the index buffer, so a later element-array use does not read this mesh's indices.
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void glBegin(GLenum mode)
{
    // Only GL_LINES is recorded; for any other mode glVertex3f stores nothing and glEnd draws
    // nothing.
    g.inBegin = mode == VT_GL_LINES;
    g.immediate.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    // Each vertex takes the colour current at the time, so glColor3f between vertices colours each
    // line end separately.
    if (g.inBegin)
        g.immediate.insert(g.immediate.end(), {x, y, z, g.color[0], g.color[1], g.color[2], g.color[3]});
}

void glEnd()
{
    if (!g.inBegin)
        return;
    g.inBegin = false;
    // Seven floats per vertex: 28 floats make 4 vertices, two lines.
    const std::size_t vertices = g.immediate.size() / 7;
    // Fewer than two vertices cannot form a line, so nothing is drawn.
    if (vertices < 2)
        return;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, g.lineBuffer);
    // Equal lines send nothing; after a change the swap leaves lastLines holding what the buffer
    // now has, and glBegin clears the old contents left in immediate.
    if (g.immediate != g.lastLines) { // the same lines as last frame stay in their buffer
        emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.immediate.size() * sizeof(float)),
                                g.immediate.data(), GL_DYNAMIC_DRAW);
        g.lastLines.swap(g.immediate);
    }
    // Lines are unlit, untextured and coloured per vertex.
    useFixedFunction(false, false, true);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, g.lineBuffer);
    emscripten_glEnableVertexAttribArray(0);
    // Position at byte 0 and colour at byte 12 of each 28-byte vertex.
    emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(0));
    emscripten_glDisableVertexAttribArray(1);
    emscripten_glDisableVertexAttribArray(2);
    emscripten_glEnableVertexAttribArray(3);
    emscripten_glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    emscripten_glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices));
    // The colour array is turned off again, the state glDrawElements and drawGlyph leave it in
    // too.
    emscripten_glDisableVertexAttribArray(3);
}

GLuint glGenLists(GLsizei range)
{
    // Returns the first of range new names; e.g. nextList 1 and range 96 return 1 and move
    // nextList to 97.
    const GLuint first = g.nextList;
    g.nextList += static_cast<GLuint>(range);
    return first;
}

void glListBase(GLuint base)
{
    g.listBase = base;
}

void glPushAttrib(GLbitfield)
{
    // The mask is not read: the list base is saved whatever groups are named.
    g.listBaseStack.push_back(g.listBase); // GL_LIST_BIT, the only group the viewer saves
}

void glPopAttrib()
{
    if (g.listBaseStack.empty())
        return;
    // Restores the list base saved by the matching glPushAttrib.
    g.listBase = g.listBaseStack.back();
    g.listBaseStack.pop_back();
}

void glCallLists(GLsizei n, GLenum type, const void* lists)
{
    // Only unsigned byte codes are read; any other type draws nothing.
    if (type != VT_GL_UNSIGNED_BYTE || !lists)
        return;
    const auto* codes = static_cast<const std::uint8_t*>(lists);
    for (GLsizei i = 0; i < n; ++i) {
        // The list name is the base plus the code: base 968 and code 65 give list 1033.
        const auto list = g.lists.find(g.listBase + codes[i]);
        if (list == g.lists.end())
            continue;
        for (const BitmapCall& call : list->second)
            drawGlyph(*call.glyph, static_cast<std::uint32_t>(call.glyph - kBakedGlyphs));
    }
}

void glRasterPos2f(GLfloat x, GLfloat y)
{
    // The point goes through model-view and then projection, z 0 and w 1, as glRasterPos2f defines
    // it.
    const auto eye = transform(g.modelView.back(), {x, y, 0, 1});
    const auto clip = transform(g.projection.back(), eye);
    // Valid only inside the clip volume with positive w; an invalid position makes drawGlyph skip
    // all glyphs until the next glRasterPos2f.
    g.rasterValid = clip[3] > 0 && std::fabs(clip[0]) <= clip[3] && std::fabs(clip[1]) <= clip[3] &&
                    std::fabs(clip[2]) <= clip[3];
    if (!g.rasterValid)
        return;
    // From normalised device coordinates to canvas pixels, origin bottom-left: x/w of 0 on an
    // 800-wide canvas gives 400.
    g.rasterX = (clip[0] / clip[3] + 1) * 0.5 * g.width;
    g.rasterY = (clip[1] / clip[3] + 1) * 0.5 * g.height;
    // Depth from -1..1 to 0..1; drawGlyph turns it back for the glyph's clip depth.
    g.rasterDepth = (clip[2] / clip[3] + 1) * 0.5;
    // The colour is latched here, so a glColor3f after glRasterPos2f does not change the glyphs'
    // colour.
    g.rasterColor = g.color;
}

} // extern "C"
