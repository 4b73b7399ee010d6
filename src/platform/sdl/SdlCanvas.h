#pragma once
#include "core/Canvas.h"
#include "platform/sdl/ShapeRows.h"
#include "platform/sdl/TextRuns.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <vector>

// SDL's own types, named here so that including this header does not pull in SDL.
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace rd {

// The canvas on an SDL_Renderer: shapes as triangle geometry (on SDL's software renderer as the
// rows of pixels those triangles cover), text through SDL_ttf. Lines of stroked shapes lie inside
// the shape, so a stroke and a fill of the same size share their edge.
class SdlCanvas : public Canvas {
public:
    // Font weight of text runs.
    enum class Weight { Regular, Bold };
    // How shapes reach the renderer. SDL's software renderer blends a triangle through a surface
    // of its own, made and blitted for each one, but fills and blends rectangles in place: there a
    // shape goes as the rows of pixels its triangles would cover. Other renderers take triangles.
    enum class ShapeFill { Automatic, Triangles, Rows };

    // Where the fonts come from and how much rendered text is kept.
    struct Options {
        // Font file; empty: NanumGothic from the system.
        std::filesystem::path font;
        // Bold font file; empty: NanumGothicBold beside the regular font when present.
        std::filesystem::path boldFont;
        // Text runs kept, measured or rendered; the least recently used goes first.
        std::size_t textCacheCapacity = 512;
        // Font sizes kept open per weight; the least recently used closes first.
        std::size_t fontCacheCapacity = 24;
        // Automatic: rows on the software renderer, triangles elsewhere.
        ShapeFill shapeFill = ShapeFill::Automatic;
    };

    // Draws with the renderer, which must outlive the canvas.
    SdlCanvas(SDL_Renderer* renderer, const Options& options);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void Clear(Color color) override;
    void FillRect(Rect rect, Color color, float radius = 0) override;
    void StrokeRect(Rect rect, Color color, float width, float radius = 0) override;
    void FillCircle(float cx, float cy, float r, Color color) override;
    void StrokeCircle(float cx, float cy, float r, Color color, float width) override;
    void DrawText(std::string_view utf8, float x, float y, float size, Color color) override;
    void MeasureText(std::string_view utf8, float size, float& w, float& h) override;
    void PushClip(Rect rect) override;
    void PopClip() override;

    // Font weight of the text drawn and measured from now on.
    void SetWeight(Weight weight) { textWeight = weight; }
    // Forgets clips left pushed by the previous frame (logged), so one slip does not last.
    void BeginFrame();

    // Whether a font file could be loaded.
    bool HasFont() const { return !regular.data.empty(); }
    // The regular font file in use (empty when none was found).
    const std::filesystem::path& FontPath() const { return regular.path; }
    // The rendered texture of a run (rendered now when not cached), or null for empty text or no font.
    SDL_Texture* TextTexture(std::string_view utf8, float size);
    // Whether a run is in the text cache (measured or rendered), without rendering or touching it.
    bool IsCached(std::string_view utf8, float size) const;
    // Forgets every run; needed when the render device was reset and took the textures.
    void DropTextCache();
    // Number of runs in the text cache.
    std::size_t CachedRunCount() const { return runs.size(); }
    // Whether shapes go as rows of pixels (else as triangles).
    bool FillsRows() const { return fillRows; }

private:
    struct Face {
        std::filesystem::path path;
        std::vector<unsigned char> data;
    };
    struct OpenFont {
        int size;
        TTF_Font* font;
    };
    using Point = ShapeRows::Point;

    TTF_Font* Font(int size, Weight weight);
    // The run rendered (now, when it was not); null for empty text or no font.
    const TextRuns::Run* Rendered(std::string_view utf8, float size);
    void WarnMissingGlyphs(TTF_Font* font, std::string_view utf8);
    void AppendRoundedOutline(Rect rect, float radius, int segments);
    void AppendCircleOutline(float cx, float cy, float r, int segments);
    void FillOutline(Point centre, Color color);
    void StrokeOutlines(std::size_t outerCount, Color color);
    void Submit(Color color);
    void FillBlocks(Color color);
    // Opaque colours replace what is below without blending.
    void UseBlendFor(Color color);
    // The rows of the frame that drawing can reach now, [top, bottom).
    void DrawableRows(int& top, int& bottom) const;
    // Logs the first failed draw call.
    void CheckDrawn(int result);
    bool ClipEmpty() const { return !clips.empty() && !(clips.back().w > 0 && clips.back().h > 0); }
    void ApplyClip();
    static int PixelSize(float size);

    SDL_Renderer* renderer;
    Options options;
    Face regular;
    Face bold;
    Weight textWeight = Weight::Regular;
    bool ttfReady = false;
    bool boldTried = false;
    bool fontMissingLogged = false;
    bool geometryErrorLogged = false;
    bool fillRows = false;
    bool blending = true;
    // Most recently used first, per weight.
    std::list<OpenFont> fonts[2];
    TextRuns runs;
    std::string cString;
    std::vector<Point> outline;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    ShapeRows rows;
    std::vector<Rect> clips;
    // While clipped, the rows of the clip as the renderer holds it (none when nothing is drawn).
    int clipTop = 0, clipBottom = 0;
};

} // namespace rd
