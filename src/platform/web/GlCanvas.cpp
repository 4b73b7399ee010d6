/*
 * Gathers shapes and texts as quads in one batch, drawn when it fills, when the clip changes, on a
 * clear, at the frame's end or when the atlas starts over. Whatever would change how waiting quads
 * look flushes them first, which keeps the order of drawing. After Open, a frame runs from
 * BeginFrame through the drawing and clip calls to EndFrame, relying on the program, buffers and
 * texture that MakeResources left bound. The placed table and the atlas describe the same texture,
 * so they are cleared together.
 */
#include "platform/web/GlCanvas.h"

#include "core/Debug.h"
#include "platform/web/WebBridge.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace rd {

namespace {

// The atlas's bookkeeping and its texture are both made with this side and have to agree.
constexpr int kAtlasSide = 2048;
// Pixels of room around a text's piece: glyphs reach a little past their measured box.
constexpr int kTextPad = 2;

// Turns canvas pixels into clip space with y downwards: on a screen 800 wide, x = 200 becomes
// -0.5, and y = 0 becomes 1, the top. The colour is multiplied by its alpha here, as the blend
// function expects.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aLocal;
attribute vec4 aShape;
attribute vec4 aColour;
uniform vec2 uScreen;
varying vec2 vLocal;
varying vec4 vShape;
varying vec4 vColour;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColour = vec4(aColour.rgb * aColour.a, aColour.a);
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A shape's coverage of a pixel is its signed distance from the shape's edge (a rounded box; a line
// is the band of the given width inside it) over one backing pixel; a text's is the atlas's alpha.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uAtlas;
uniform float uZoom;
varying vec2 vLocal;
varying vec4 vShape;
varying vec4 vColour;
void main() {
    if (vShape.w < 0.0) {
        gl_FragColor = vColour * texture2D(uAtlas, vLocal).a;
        return;
    }
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    if (vShape.w > 0.0)
        d = max(d, -d - vShape.w);
    gl_FragColor = vColour * clamp(0.5 - d * uZoom, 0.0, 1.0);
}
)";

// Gives 0 on failure, after logging what fits of the compiler's message and deleting the shader.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Debug::LogError(std::string("WebGL shader: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// False for a NaN size too, since a comparison with NaN fails.
bool Inside(const Canvas::Rect& r) { return r.w > 0 && r.h > 0; }

} // namespace

GlCanvas::GlCanvas() : atlas(kAtlasSide) {}

bool GlCanvas::Open()
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Quads are painted in order over an opaque frame, so the store needs no alpha, depth or
    // stencil.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    // Edges are smoothed by the shader; the store needs no samples of its own.
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    // WebGL 2 copies a text into the atlas straight from the canvas it was drawn on; WebGL 1 (the
    // same calls otherwise) reads its pixels back first.
    attributes.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        attributes.majorVersion = 1;
        context = emscripten_webgl_create_context("#canvas", &attributes);
    }
    if (context <= 0)
        return false;
    // GL calls go to the current context, so this has to come before MakeResources.
    emscripten_webgl_make_context_current(context);
    // The page's canvas gives no 2D context once it has given WebGL, so there is no going back.
    if (!MakeResources())
        Debug::LogError("WebGL: the canvas's program cannot be made; nothing will be drawn");
    rdweb_gl_opened();
    return true;
}

// Also runs after a lost context is restored. The old names are then overwritten without being
// deleted, as their objects went with the context. When compiling or linking fails it returns
// before any buffer or texture is made.
bool GlCanvas::MakeResources()
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment)
        return false;
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at the next link, so they are bound before it; the numbers match the
    // attribute pointers set below.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aLocal");
    glBindAttribLocation(program, 2, "aShape");
    glBindAttribLocation(program, 3, "aColour");
    glLinkProgram(program);
    // Attached shaders are only marked here and live on as long as the program holds them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Debug::LogError("WebGL: the canvas's program does not link");
        return false;
    }
    // Uniforms are set on the program in use. The sampler's 0 is the texture unit made active
    // below.
    glUseProgram(program);
    screenUniform = glGetUniformLocation(program, "uScreen");
    zoomUniform = glGetUniformLocation(program, "uZoom");
    glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);

    // Every quad is two triangles of its four corners.
    std::vector<GLushort> indices(QuadBatch::kQuads * 6);
    for (std::size_t q = 0; q < QuadBatch::kQuads; ++q) {
        // Quad 1 gets 4, 5, 6 and 4, 6, 7. With 4096 quads the last corner is 16383, which fits 16
        // bits; a much larger batch would need wider indices.
        const auto corner = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {corner, static_cast<GLushort>(corner + 1), static_cast<GLushort>(corner + 2),
                                  corner, static_cast<GLushort>(corner + 2), static_cast<GLushort>(corner + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Only reserves the room for a full batch; Flush writes the vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(QuadBatch::kQuads * 4 * sizeof(QuadBatch::Vertex)), nullptr,
                 GL_STREAM_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(QuadBatch::Vertex));
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(QuadBatch::Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(QuadBatch::Vertex, u)));
    glEnableVertexAttribArray(2);
    // Reads halfW, halfH, radius and line as one vec4, so these fields must stay adjacent and in
    // this order.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(QuadBatch::Vertex, halfW)));
    glEnableVertexAttribArray(3);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(QuadBatch::Vertex, rgba)));

    glGenTextures(1, &atlasTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Texts come as rows of one byte a pixel, of any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kAtlasSide, kAtlasSide, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    // The new texture holds none of the earlier pieces, so nothing may still point at them.
    atlas.Clear();
    placed.Clear();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours arrive already multiplied by alpha, hence the source factor of one: half-transparent
    // red over white gives 0.5 + 0.5 in red and 0 + 0.5 in green and blue.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void GlCanvas::BeginFrame()
{
    clipDepth = 0;
    batch.Clear();
    int restored = 0;
    const std::uint32_t fontGeneration = rdweb_gl_begin_frame(&backingW, &backingH, &restored);
    widths.Follow(fontGeneration);
    // New fonts draw every text anew, in a fresh atlas.
    placed.Follow(fontGeneration);
    // Pieces are reached only through placed, so once it is empty the whole atlas can be handed
    // out again.
    if (placed.size() == 0)
        atlas.Clear();
    if (restored && !MakeResources())
        Debug::LogError("WebGL: the canvas cannot be made again after its context was lost");
    const float w = static_cast<float>(rdweb_canvas_width()), h = static_cast<float>(rdweb_canvas_height());
    // Backing pixels per canvas pixel: a store 1600 wide for a canvas of 800 gives 2, and so a
    // fringe of 0.5. A canvas of no width falls back to 1 to avoid dividing by zero.
    zoom = w > 0 ? static_cast<float>(backingW) / w : 1;
    // Half a backing pixel of smoothing each side of an edge, and a little to spare.
    batch.SetFringe(1.0f / zoom);
    // Set again only when they change: every WebGL call is checked on its way through.
    const std::array<float, 4> sizes{w, h, static_cast<float>(backingW), static_cast<float>(backingH)};
    // A restored context has a new program whose uniforms are unset, even when the sizes are the
    // same as before.
    if (restored || sizes != sizesSet) {
        sizesSet = sizes;
        glViewport(0, 0, backingW, backingH);
        glUniform2f(screenUniform, w, h);
        glUniform1f(zoomUniform, zoom);
    }
}

void GlCanvas::EndFrame()
{
    // Drawn while the scissor still holds, since the last quads belong to any clip left open.
    Flush();
    if (clipDepth > 0)
        glDisable(GL_SCISSOR_TEST);
    clipDepth = 0;
}

void GlCanvas::Flush()
{
    if (batch.Empty())
        return;
    const auto quads = static_cast<GLsizei>(batch.Quads());
    // Sends only the corners in use: 10 quads are 40 vertices, drawn through 60 indices. Draws
    // already issued keep the data they were given.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads * 4 * sizeof(QuadBatch::Vertex)),
                    batch.Vertices());
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    batch.Clear();
}

// Has to be called before each shape or text, as the batch does not check its own room. Full
// leaves space for the four quads an outline may take, so it flushes from 4093 quads on.
void GlCanvas::Room()
{
    if (batch.Full())
        Flush();
}

void GlCanvas::Clear(Color color)
{
    // Quads batched before the clear must be drawn before it, or they would show on top of it.
    Flush();
    // The whole frame, whatever the clip.
    if (clipDepth > 0)
        glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (clipDepth > 0)
        ApplyClip();
}

// The batch wants a centre and half sizes: a rect at (10, 20) of 100 × 40 becomes centre (60, 40)
// with halves 50 and 20.
void GlCanvas::AddShape(Rect rect, float radius, float line, Color color)
{
    Room();
    batch.AddShape(rect.x + rect.w / 2, rect.y + rect.h / 2, rect.w / 2, rect.h / 2, radius, line, color);
}

void GlCanvas::FillRect(Rect rect, Color color, float radius)
{
    // Written as a negated comparison so that a NaN alpha is turned away as well.
    if (!Inside(rect) || !(color.a > 0))
        return;
    AddShape(rect, radius, 0, color);
}

void GlCanvas::StrokeRect(Rect rect, Color color, float width, float radius)
{
    // A width of 0 must stop here, because the batch takes a line of 0 for a fill.
    if (!Inside(rect) || !(width > 0) || !(color.a > 0))
        return;
    AddShape(rect, radius, width, color);
}

void GlCanvas::FillCircle(float cx, float cy, float r, Color color)
{
    if (!(r > 0) || !(color.a > 0))
        return;
    // A square whose corner radius is half its side is a circle.
    AddShape({cx - r, cy - r, 2 * r, 2 * r}, r, 0, color);
}

void GlCanvas::StrokeCircle(float cx, float cy, float r, Color color, float width)
{
    if (!(r > 0) || !(width > 0) || !(color.a > 0))
        return;
    // The line lies inside the radius, from r - width to r.
    AddShape({cx - r, cy - r, 2 * r, 2 * r}, r, width, color);
}

void GlCanvas::DrawText(std::string_view utf8, float x, float y, float size, Color color)
{
    if (utf8.empty() || !(size > 0) || !(color.a > 0))
        return;
    // The browser draws at whole pixel sizes, so sizes a tween passes through share their piece.
    const float px = std::max(1.0f, std::round(size));
    int slot = placed.Find(utf8, px);
    if (slot < 0) {
        float w = 0, h = 0;
        widths.Measure(utf8, px, w, h);
        // A text measuring 40.3 × 16 takes a piece of 45 × 20: rounded up, with the pad on both
        // sides.
        const int pieceW = static_cast<int>(std::ceil(w)) + 2 * kTextPad;
        const int pieceH = static_cast<int>(std::ceil(h)) + 2 * kTextPad;
        TextAtlas::Place place;
        if (!atlas.Take(pieceW, pieceH, place)) {
            // Full: start over, once what is batched (drawn from the pieces now dropped) is drawn.
            Flush();
            atlas.Clear();
            // Left as it was, the table would send known texts to space the atlas now gives to
            // others.
            placed.Clear();
            // Failing even in an empty atlas, the text is not drawn at all.
            if (!atlas.Take(pieceW, pieceH, place))
                return;
        }
        slot = placed.Keep(utf8, px, {static_cast<float>(pieceW), static_cast<float>(pieceH),
                                      static_cast<float>(place.x), static_cast<float>(place.y)});
        if (slot < 0)
            return;
        rdweb_gl_text(utf8.data(), static_cast<int>(utf8.size()), px, place.x, place.y, pieceW, pieceH, kTextPad);
    }
    const TextTable::Extent& piece = placed.extent(slot);
    const float side = static_cast<float>(atlas.Side());
    Room();
    // Whole positions keep glyphs from being smeared between pixels, and stepping back by the pad
    // puts the measured box at (x, y): x = 100.4 starts the quad at 98. Texture coordinates are
    // fractions of the side, so a piece at 512 starts at 0.25.
    batch.AddText(std::round(x) - kTextPad, std::round(y) - kTextPad, piece.w, piece.h, piece.x / side,
                  piece.y / side, (piece.x + piece.w) / side, (piece.y + piece.h) / side, color);
}

void GlCanvas::MeasureText(std::string_view utf8, float size, float& w, float& h) { widths.Measure(utf8, size, w, h); }

void GlCanvas::PushClip(Rect rect)
{
    // What is batched belongs to the clip in force until now.
    Flush();
    // Cut to the clip around it, so a nested clip can never let drawing out of its parent.
    const Rect clip = clipDepth > 0 ? rect.Intersection(Innermost()) : rect;
    // Deeper than the stack holds, the innermost it holds stands for the rest.
    if (clipDepth < static_cast<int>(clips.size()))
        clips[static_cast<std::size_t>(clipDepth)] = clip;
    // Counts on past the 32 clips held, so that each pop still matches its push: at depth 33 the
    // last one held applies, and one pop later it still does.
    ++clipDepth;
    ApplyClip();
}

void GlCanvas::PopClip()
{
    // A pop without a push is ignored.
    if (clipDepth == 0)
        return;
    Flush();
    --clipDepth;
    ApplyClip();
}

// Needs a depth of at least 1; at 0 the index would wrap round to a huge number.
const Canvas::Rect& GlCanvas::Innermost() const
{
    return clips[static_cast<std::size_t>(std::min(clipDepth, static_cast<int>(clips.size())) - 1)];
}

void GlCanvas::ApplyClip()
{
    if (clipDepth == 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = Innermost();
    // Both edges are rounded, not the width, so that neighbouring clips meet: at zoom 1.5, columns
    // 0 to 5 and 5 to 10 become 0 to 8 and 8 to 15.
    const int x0 = static_cast<int>(std::lround(c.x * zoom)), y0 = static_cast<int>(std::lround(c.y * zoom));
    const int x1 = static_cast<int>(std::lround((c.x + c.w) * zoom));
    const int y1 = static_cast<int>(std::lround((c.y + c.h) * zoom));
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom: in a store 600 high, a clip ending at row 200 starts
    // at 400. A negative size would be a GL error that leaves the previous scissor in force, so it
    // becomes 0, which lets nothing through.
    glScissor(x0, backingH - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

} // namespace rd
