/*
 * Draws shapes, text and clips through an SDL_Renderer. A shape call builds its outline in a
 * shared point buffer, then the fill or stroke step turns it into rectangles of pixel rows or
 * indexed triangles, a choice fixed at construction. Text goes through a cache keyed by string,
 * pixel size and weight, so measuring and drawing a label share one entry, and a font is looked up
 * only when that entry cannot answer. Clips form a stack whose top already includes the limits of
 * those below. The outline buffer is reused, so a shape must clear it before appending.
 */
#include "platform/sdl/SdlCanvas.h"

#include "core/Debug.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <system_error>
#include <numbers>

namespace rd {

namespace {

// Tried in order until one can be read, and only when the configured font gave no data.
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/nanum/NanumGothic.ttf",
    "/usr/share/fonts/TTF/NanumGothic.ttf",
};

// Maps 0..1 to 0..255 with rounding, so 0.5 becomes 127.5 and then 128. The negated test sends NaN
// to 0 as well, since NaN fails the comparison.
Uint8 Channel(float v)
{
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Succeeds only with a complete, non-empty file of at most 1 GiB, and a failed read clears the
// buffer. An empty data vector can therefore stand for "no font", and the size fits the int that
// Font passes to SDL.
bool ReadWhole(const std::filesystem::path& file, std::vector<unsigned char>& out)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > (1u << 30))
        return false;
    std::ifstream in(file, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        out.clear();
        return false;
    }
    return true;
}

// Arc smoothness grows with the radius, so small corners stay cheap and large circles stay round.
int SegmentsPerQuarter(float r) { return std::clamp(static_cast<int>(std::ceil(std::sqrt(r) * 1.5f)), 2, 32); }

// Next code point of a UTF-8 run; malformed bytes come out as U+FFFD, one byte at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    unsigned char lead = static_cast<unsigned char>(text[i++]);
    // The high bits of the lead byte tell how many continuation bytes follow. A stray continuation
    // byte (0x80 to 0xBF) or a lead of 0xF8 and above gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask drops the length bits: 0x1F, 0x0F or 0x07 for one, two or three extra bytes. For ED
    // 95 98 the lead leaves 0xD, then the loop adds six bits at a time: 0x355, then 0xD558.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A cut or broken sequence stops before the offending byte, which the next call then reads
        // as a lead of its own.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer_, const Options& options_)
    : renderer(renderer_), options(options_), runs(std::max<std::size_t>(options_.textCacheCapacity, 1))
{
    // Both capacities must be at least 1: with a font capacity of 0, Font would evict from an
    // empty list.
    options.textCacheCapacity = std::max<std::size_t>(options.textCacheCapacity, 1);
    options.fontCacheCapacity = std::max<std::size_t>(options.fontCacheCapacity, 1);
    ttfReady = TTF_Init() == 0;
    if (!ttfReady)
        Debug::LogError(std::string("Cannot start SDL_ttf: ") + TTF_GetError());

    if (!options.font.empty()) {
        if (ReadWhole(options.font, regular.data))
            regular.path = options.font;
        else
            Debug::LogError("Cannot read the font " + options.font.string() + "; looking for the system font");
    }
    for (const char* candidate : kSystemFonts) {
        if (!regular.data.empty())
            break;
        if (ReadWhole(candidate, regular.data))
            regular.path = candidate;
    }
    if (regular.data.empty()) {
        Debug::LogError("No font found: install fonts-nanum or give a font file; text will not be drawn");
        // The problem has just been logged, so Font stays quiet about it later.
        fontMissingLogged = true;
    }

    // The bold file is read on the first bold text: many screens never use it.
    bold.path = options.boldFont;
    // The default is a sibling of the regular file: NanumGothic.ttf gives NanumGothicBold.ttf in
    // the same folder.
    if (bold.path.empty() && !regular.path.empty())
        bold.path = regular.path.parent_path() /
                    (regular.path.stem().string() + "Bold" + regular.path.extension().string());

    // The renderer has to start in the mode that the blending flag claims, because UseBlendFor
    // calls SDL only when the mode changes.
    if (renderer)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // If the query fails, the renderer counts as not software and Automatic picks triangles.
    SDL_RendererInfo info;
    bool software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    fillRows = options.shapeFill == ShapeFill::Rows || (options.shapeFill == ShapeFill::Automatic && software);
    // At the top of 32 segments per quarter, a rounded stroke has two rings of 4 * 33 = 132
    // points: 264 points and 132 * 6 = 792 indices. The shapes drawn here therefore fit without
    // the buffers growing.
    outline.reserve(512);
    vertices.reserve(1024);
    indices.reserve(3072);
    clips.reserve(32);
    cString.reserve(256);
}

SdlCanvas::~SdlCanvas()
{
    // The order matters: runs are dropped while the renderer still exists, and fonts are closed
    // before TTF_Quit shuts the library down.
    DropTextCache();
    for (auto& list : fonts)
        for (OpenFont& open : list)
            TTF_CloseFont(open.font);
    if (ttfReady)
        TTF_Quit();
}

// Rounds to a whole pixel size between 1 and 1000, with NaN giving 1. The result is part of the
// cache key, so sizes 17.6 and 18.2 share the run for 18.
int SdlCanvas::PixelSize(float size)
{
    if (!(size >= 1))
        return 1;
    return static_cast<int>(std::lround(std::min(size, 1000.0f)));
}

void SdlCanvas::BeginFrame()
{
    if (!clips.empty()) {
        Debug::LogWarning("A frame ended with " + std::to_string(clips.size()) + " clip rectangles still pushed");
        clips.clear();
        // The renderer keeps its own clip rectangle, so emptying the stack alone would leave the
        // old clip in force.
        ApplyClip();
    }
}

void SdlCanvas::Clear(Color color)
{
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    // SDL_RenderClear fills the whole target regardless of the clip rectangle.
    SDL_RenderClear(renderer);
}

void SdlCanvas::AppendRoundedOutline(Rect rect, float radius, int segments)
{
    // Clockwise on screen (y down), starting at the top-left corner's left end.
    const Point centres[4] = {{rect.x + radius, rect.y + radius},
                              {rect.x + rect.w - radius, rect.y + radius},
                              {rect.x + rect.w - radius, rect.y + rect.h - radius},
                              {rect.x + radius, rect.y + rect.h - radius}};
    const float quarter = std::numbers::pi_v<float> / 2;
    for (int corner = 0; corner < 4; ++corner) {
        float start = std::numbers::pi_v<float> + corner * quarter;
        // Both ends of the arc are included, so a corner adds segments + 1 points and the ring 4 *
        // (segments + 1). The straight sides come from joining one corner's last point to the next
        // corner's first.
        for (int k = 0; k <= segments; ++k) {
            float a = start + quarter * static_cast<float>(k) / static_cast<float>(segments);
            outline.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
}

void SdlCanvas::AppendCircleOutline(float cx, float cy, float r, int segments)
{
    // The last point stops one step short of the full turn, because the users of the ring join its
    // end back to its start.
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    for (int k = 0; k < segments; ++k)
        outline.push_back({cx + r * std::cos(step * k), cy + r * std::sin(step * k)});
}

void SdlCanvas::FillOutline(Point centre, Color color)
{
    // Rows are worked out only for the part of the frame that drawing can reach, and the centre is
    // not needed in this mode.
    if (fillRows) {
        int top = 0, bottom = 0;
        DrawableRows(top, bottom);
        rows.Fill(outline.data(), outline.size(), top, bottom);
        FillBlocks(color);
        return;
    }
    SDL_Color c = ToSdl(color);
    vertices.clear();
    indices.clear();
    // The triangles form a fan: vertex 0 is the centre and outline point k is vertex 1 + k. With
    // four points the last triangle is 0, 4, 1, where the modulo closes the ring. This works for
    // outlines whose points can all be seen from the centre.
    vertices.push_back({{centre.x, centre.y}, c, {0, 0}});
    for (const Point& p : outline)
        vertices.push_back({{p.x, p.y}, c, {0, 0}});
    const int n = static_cast<int>(outline.size());
    for (int k = 0; k < n; ++k) {
        indices.push_back(0);
        indices.push_back(1 + k);
        indices.push_back(1 + (k + 1) % n);
    }
    Submit(color);
}

void SdlCanvas::StrokeOutlines(std::size_t outerCount, Color color)
{
    // The outline holds the outer ring then the inner ring, point for point.
    if (fillRows) {
        int top = 0, bottom = 0;
        DrawableRows(top, bottom);
        rows.Ring(outline.data(), outerCount, outline.data() + outerCount, outline.size() - outerCount, top, bottom);
        FillBlocks(color);
        return;
    }
    SDL_Color c = ToSdl(color);
    vertices.clear();
    indices.clear();
    for (const Point& p : outline)
        vertices.push_back({{p.x, p.y}, c, {0, 0}});
    const int n = static_cast<int>(outerCount);
    // Each step joins an outer edge to the inner edge facing it with two triangles. With n = 4 and
    // k = 3, next wraps to 0 and the triangles are 3, 0, 4 and 3, 4, 7. Rings of different lengths
    // would pair the wrong points.
    for (int k = 0; k < n; ++k) {
        int next = (k + 1) % n;
        indices.insert(indices.end(), {k, next, n + next, k, n + next, n + k});
    }
    Submit(color);
}

void SdlCanvas::UseBlendFor(Color color)
{
    // The test uses the rounded byte that SDL receives, so an alpha of 0.999 becomes 255 and
    // counts as opaque.
    bool blend = ToSdl(color).a < 255;
    if (blend != blending)
        SDL_SetRenderDrawBlendMode(renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    blending = blend;
}

void SdlCanvas::DrawableRows(int& top, int& bottom) const
{
    // If SDL cannot give the output size, the height stays 0 and the range holds no rows.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    top = clips.empty() ? 0 : std::max(0, clipTop);
    bottom = clips.empty() ? h : std::min(h, clipBottom);
}

// The flag is never reset, so later failures of either fill method go unlogged for the life of the
// canvas.
void SdlCanvas::CheckDrawn(int result)
{
    if (result != 0 && !geometryErrorLogged)
        Debug::LogError(std::string("Cannot draw shapes: ") + SDL_GetError());
    geometryErrorLogged |= result != 0;
}

// Draws what the preceding Fill or Ring call left in rows. Colour and blend mode are renderer
// state that the rectangle call reads, so both are set first.
void SdlCanvas::FillBlocks(Color color)
{
    const auto& blocks = rows.blocks();
    if (blocks.empty())
        return;
    SDL_Color c = ToSdl(color);
    UseBlendFor(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    // SDL copies the rectangles of a call into a buffer of its own, on its stack up to seven and
    // from the heap past that: seven at a time, a shape allocates nothing.
    constexpr std::size_t kOnSdlStack = 7;
    SDL_FRect batch[kOnSdlStack];
    // Sixteen blocks, for example, go out as batches of 7, 7 and 2.
    for (std::size_t first = 0; first < blocks.size(); first += kOnSdlStack) {
        std::size_t n = std::min(kOnSdlStack, blocks.size() - first);
        for (std::size_t k = 0; k < n; ++k) {
            const ShapeRows::Block& b = blocks[first + k];
            batch[k] = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
                        static_cast<float>(b.y1 - b.y0)};
        }
        CheckDrawn(SDL_RenderFillRectsF(renderer, batch, static_cast<int>(n)));
    }
}

void SdlCanvas::Submit(Color color)
{
    // The colour already sits in the vertices; here it only decides the blend mode.
    UseBlendFor(color);
    CheckDrawn(SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                                  indices.data(), static_cast<int>(indices.size())));
}

void SdlCanvas::FillRect(Rect rect, Color color, float radius)
{
    // Writing the tests as negated comparisons also rejects NaN sizes and alpha, for which a plain
    // "<= 0" would be false.
    if (!(rect.w > 0 && rect.h > 0) || !(color.a > 0) || ClipEmpty())
        return;
    // Corners cannot exceed half the shorter side: a 100 by 40 rectangle asked for radius 30 gets
    // 20.
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    outline.clear();
    if (radius > 0)
        AppendRoundedOutline(rect, radius, SegmentsPerQuarter(radius));
    else
        outline.insert(outline.end(), {{rect.x, rect.y}, {rect.x + rect.w, rect.y}, {rect.x + rect.w, rect.y + rect.h}, {rect.x, rect.y + rect.h}});
    FillOutline({rect.x + rect.w / 2, rect.y + rect.h / 2}, color);
}

void SdlCanvas::StrokeRect(Rect rect, Color color, float width, float radius)
{
    if (!(rect.w > 0 && rect.h > 0) || !(width > 0) || !(color.a > 0) ||
        ClipEmpty())
        return;
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    // The opposite borders meet or overlap here, so no hole is left and an inner ring would have
    // no area. A rectangle 10 high with width 5 is simply filled.
    if (2 * width >= std::min(rect.w, rect.h)) {
        FillRect(rect, color, radius);
        return;
    }
    // Both rings get the same number of points so that they pair up into quads.
    int segments = radius > 0 ? SegmentsPerQuarter(radius) : 1;
    Rect inner{rect.x + width, rect.y + width, rect.w - 2 * width, rect.h - 2 * width};
    outline.clear();
    AppendRoundedOutline(rect, radius, segments);
    std::size_t outerCount = outline.size();
    // Taking the width off the radius keeps both arcs around the same centre, so the border is
    // equally thick in the corners. Once the width reaches the radius, the inner corner is sharp,
    // yet it still adds its full number of coinciding points for the pairing.
    AppendRoundedOutline(inner, std::max(0.0f, radius - width), segments);
    StrokeOutlines(outerCount, color);
}

void SdlCanvas::FillCircle(float cx, float cy, float r, Color color)
{
    if (!(r > 0) || !(color.a > 0) || ClipEmpty())
        return;
    outline.clear();
    AppendCircleOutline(cx, cy, r, 4 * SegmentsPerQuarter(r));
    FillOutline({cx, cy}, color);
}

void SdlCanvas::StrokeCircle(float cx, float cy, float r, Color color, float width)
{
    if (!(r > 0) || !(width > 0) || !(color.a > 0) || ClipEmpty())
        return;
    // The inner radius would be zero or negative, so the ring is a full disc.
    if (width >= r) {
        FillCircle(cx, cy, r, color);
        return;
    }
    // The count comes from the outer radius and serves both rings, as StrokeOutlines needs equal
    // lengths.
    int segments = 4 * SegmentsPerQuarter(r);
    outline.clear();
    AppendCircleOutline(cx, cy, r, segments);
    AppendCircleOutline(cx, cy, r - width, segments);
    StrokeOutlines(static_cast<std::size_t>(segments), color);
}

// Returns an open font from a per-weight list, opening it on a miss, or null when that is
// impossible. The list keeps ownership, and a later call may close the font to make room, so use
// the result before asking for another.
TTF_Font* SdlCanvas::Font(int size, Weight weight)
{
    auto& list = fonts[weight == Weight::Bold ? 1 : 0];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->size == size) {
            // Splicing moves the node to the front without copying it, which keeps the list in
            // order of use.
            list.splice(list.begin(), list, it);
            return it->font;
        }
    }
    if (!ttfReady || regular.data.empty()) {
        if (!fontMissingLogged)
            Debug::LogError("No font to draw text with");
        fontMissingLogged = true;
        return nullptr;
    }
    // The bold file is tried once, whatever the outcome. A missing default file passes silently;
    // only a configured one is worth a warning.
    if (weight == Weight::Bold && !boldTried) {
        boldTried = true;
        if (!ReadWhole(bold.path, bold.data) && !options.boldFont.empty())
            Debug::LogWarning("Cannot read the bold font " + options.boldFont.string() + "; bold is synthesized");
    }
    bool ownBold = weight == Weight::Bold && !bold.data.empty();
    const Face& face = ownBold ? bold : regular;
    // From memory: opening another size does not read the file again.
    SDL_RWops* source = SDL_RWFromConstMem(face.data.data(), static_cast<int>(face.data.size()));
    // The 1 makes SDL_ttf close the source itself, also when opening fails. The font goes on
    // reading from the face's bytes, so that vector must stay unchanged while the font is open.
    TTF_Font* font = source ? TTF_OpenFontRW(source, 1, size) : nullptr;
    if (!font) {
        Debug::LogError("Cannot open the font " + face.path.string() + " at size " + std::to_string(size) + ": " +
                        TTF_GetError());
        return nullptr;
    }
    // With no bold file, SDL_ttf thickens the regular glyphs instead.
    if (weight == Weight::Bold && !ownBold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Evicting before the insertion keeps the list within its capacity, and the back holds the
    // font unused for longest.
    if (list.size() >= options.fontCacheCapacity) {
        TTF_CloseFont(list.back().font);
        list.pop_back();
    }
    list.push_front({size, font});
    return font;
}

void SdlCanvas::WarnMissingGlyphs(TTF_Font* font, std::string_view utf8)
{
    int missing = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        // Spaces and control characters need no glyph. Repeated characters count each time, and
        // malformed bytes are looked up as U+FFFD.
        if (cp > 0x20 && !(cp >= 0x7F && cp <= 0x9F) && !TTF_GlyphIsProvided32(font, cp))
            ++missing;
    }
    if (missing > 0)
        Debug::LogWarning("The font has no glyph for " + std::to_string(missing) + " characters of \"" +
                          std::string(utf8) + "\"");
}

const TextRuns::Run* SdlCanvas::Rendered(std::string_view utf8, float size)
{
    if (utf8.empty())
        return nullptr;
    const int px = PixelSize(size);
    const int weight = static_cast<int>(textWeight);
    TextRuns::Run* run = runs.Find(utf8, px, weight);
    // An entry that was only measured has no texture yet; it falls through and is completed in
    // place below.
    if (run && run->rendered)
        return run;
    TTF_Font* font = Font(px, textWeight);
    if (!font)
        return nullptr;

    // Rendered white and tinted when drawn: a label whose colour or alpha is tweened keeps its run.
    cString.assign(utf8);
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy in
    // cString.
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, cString.c_str(), SDL_Color{255, 255, 255, 255})) {
        // The texture receives its own copy of the pixels, so the surface can be freed once its
        // size has been read.
        texture = SDL_CreateTextureFromSurface(renderer, surface);
        w = surface->w;
        h = surface->h;
        SDL_FreeSurface(surface);
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        else
            Debug::LogError(std::string("Cannot upload text \"") + cString + "\": " + SDL_GetError());
    } else {
        Debug::LogError(std::string("Cannot render text \"") + cString + "\": " + TTF_GetError());
    }
    WarnMissingGlyphs(font, utf8);

    // A failed run is kept too, so that it is not retried and logged every frame.
    if (!run)
        run = &runs.Add(utf8, px, weight);
    run->rendered = true;
    run->texture = texture;
    run->w = w;
    run->h = h;
    return run;
}

SDL_Texture* SdlCanvas::TextTexture(std::string_view utf8, float size)
{
    const TextRuns::Run* run = Rendered(utf8, size);
    return run ? run->texture : nullptr;
}

void SdlCanvas::DropTextCache() { runs.Clear(); }

bool SdlCanvas::IsCached(std::string_view utf8, float size) const
{
    // The answer is for the current weight: text cached as regular is not found while bold is set.
    return runs.Contains(utf8, PixelSize(size), static_cast<int>(textWeight));
}

void SdlCanvas::DrawText(std::string_view utf8, float x, float y, float size, Color color)
{
    // Invisible text leaves before the lookup, so it costs no rendering and takes no place in the
    // cache.
    if (utf8.empty() || !(color.a > 0) || ClipEmpty())
        return;
    const TextRuns::Run* run = Rendered(utf8, size);
    if (!run || !run->texture)
        return;
    SDL_Color c = ToSdl(color);
    // The modulation multiplies the white texture, so the result is the wanted colour. It stays
    // set on the texture, which other draws of the same run share, so it is set anew each time.
    SDL_SetTextureColorMod(run->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(run->texture, c.a);
    // Whole pixels keep glyphs sharp.
    SDL_Rect target{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), run->w, run->h};
    SDL_RenderCopy(renderer, run->texture, nullptr, &target);
}

// Gives the size from the cache, from the font, or from an estimate, in that order. The size is
// that of the rounded pixel size and the current weight, to match what DrawText draws.
void SdlCanvas::MeasureText(std::string_view utf8, float size, float& w, float& h)
{
    const int px = PixelSize(size);
    const int weight = static_cast<int>(textWeight);
    // A run measured before, or drawn, is not measured by the font again.
    TextRuns::Run* run = runs.Find(utf8, px, weight);
    // Sizes are taken from runs with a texture and from runs only measured. A run whose rendering
    // failed may hold zeros, so the font is asked again.
    if (run && (run->texture || !run->rendered)) {
        w = static_cast<float>(run->w);
        h = static_cast<float>(run->h);
        return;
    }
    TTF_Font* font = Font(px, textWeight);
    if (!font) {
        // A rough guess keeps layouts usable when no font could be loaded.
        std::size_t count = 0;
        for (std::size_t i = 0; i < utf8.size(); ++count)
            NextCodePoint(utf8, i);
        // Counts code points, not bytes: five characters at 20 pixels give 0.6 * 20 * 5 = 60 wide
        // and 20 high.
        w = 0.6f * static_cast<float>(px) * static_cast<float>(count);
        h = static_cast<float>(px);
        return;
    }
    // Empty text keeps these values: no width, but the height of a line.
    int iw = 0, ih = TTF_FontHeight(font);
    if (!utf8.empty()) {
        cString.assign(utf8);
        if (TTF_SizeUTF8(font, cString.c_str(), &iw, &ih) != 0) {
            iw = 0;
            ih = TTF_FontHeight(font);
        } else if (!run) {
            // The entry is stored without a texture, so a later draw finds it and only has to
            // render. A failed measurement is not stored.
            TextRuns::Run& measured = runs.Add(utf8, px, weight);
            measured.w = iw;
            measured.h = ih;
        }
    }
    w = static_cast<float>(iw);
    h = static_cast<float>(ih);
}

void SdlCanvas::PushClip(Rect rect)
{
    // Intersecting with the current top means the back of the stack is always the whole visible
    // area, and popping it brings back the parent's.
    if (!clips.empty())
        rect = rect.Intersection(clips.back());
    // Nothing is drawn through an empty or broken clip.
    if (!(rect.w > 0) || !(rect.h > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y))
        rect = {0, 0, 0, 0};
    // An unusable rectangle is pushed too, as an empty one, so that the matching PopClip removes
    // the right entry.
    clips.push_back(rect);
    ApplyClip();
}

void SdlCanvas::PopClip()
{
    if (clips.empty()) {
        Debug::LogError("PopClip without a matching PushClip");
        return;
    }
    clips.pop_back();
    ApplyClip();
}

void SdlCanvas::ApplyClip()
{
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const Rect& r = clips.back();
    if (ClipEmpty()) {
        SDL_Rect none{0, 0, 0, 0};
        SDL_RenderSetClipRect(renderer, &none);
        // Equal limits give DrawableRows an empty range, in line with the draw calls that return
        // early on ClipEmpty.
        clipTop = clipBottom = 0;
        return;
    }
    // Edges round to the nearest pixel boundary, as the rasterizer fills pixel centres inside.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    // The far edge is rounded, not the width, so clips that touch share a boundary. With x = 10.4
    // and w = 5.2 the edges are 10 and 16, and a neighbour starting at 15.6 also begins at 16;
    // rounding the width to 5 would leave a gap.
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer, &clip);
    // The rounded values are kept, so the row filler and the renderer agree on which rows are
    // visible.
    clipTop = clip.y;
    clipBottom = clip.y + clip.h;
}

} // namespace rd
