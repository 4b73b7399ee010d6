#pragma once
#include "core/Canvas.h"
#include "platform/web/QuadBatch.h"
#include "platform/web/TextAtlas.h"
#include "platform/web/TextTable.h"
#include "platform/web/WebTextWidths.h"

#include <array>

namespace rd {

// The canvas on the page's WebGL context: every shape is one quad whose coverage the fragment
// shader tells from the shape's own measures, and every text a piece of one atlas texture that the
// browser's fonts (Hangul included) drew once. A frame is then a handful of draws, and the pixels
// are filled by the GPU, off the page's main thread. Coordinates are the canvas's device pixels.
class GlCanvas : public Canvas {
public:
    GlCanvas();
    // Takes the page's canvas as a WebGL context; false where the browser gives none (the 2D
    // canvas draws then).
    bool Open();

    // Starts a frame: the canvas follows the page's size, and no clip is left over. While the
    // context is lost the calls draw nothing; once it is given back its resources are made again.
    void BeginFrame();
    void EndFrame();

    void Clear(Color color) override;
    void FillRect(Rect rect, Color color, float radius = 0) override;
    void StrokeRect(Rect rect, Color color, float width, float radius = 0) override;
    void FillCircle(float cx, float cy, float r, Color color) override;
    void StrokeCircle(float cx, float cy, float r, Color color, float width) override;
    void DrawText(std::string_view utf8, float x, float y, float size, Color color) override;
    void MeasureText(std::string_view utf8, float size, float& w, float& h) override;
    void PushClip(Rect rect) override;
    void PopClip() override;

private:
    // Programs, buffers and the atlas, made again after the context was lost and given back.
    bool MakeResources();
    void Flush();
    void Room();
    // The scissor for the innermost clip, in the backing store's pixels.
    void ApplyClip();
    // The innermost clip the stack holds (there is one).
    const Rect& Innermost() const;
    void AddShape(Rect rect, float radius, float line, Color color);

    unsigned program = 0, vertexBuffer = 0, indexBuffer = 0, atlasTexture = 0;
    int screenUniform = -1, zoomUniform = -1;
    int backingW = 1, backingH = 1;
    float zoom = 1;
    // The game's and the backing store's sizes the viewport and the uniforms were last set for.
    std::array<float, 4> sizesSet{};
    QuadBatch batch;
    WebTextWidths widths;
    // Drawn texts by their bytes and pixel size, each with its piece of the atlas.
    TextTable placed;
    TextAtlas atlas;
    std::array<Rect, 32> clips{};
    int clipDepth = 0;
};

} // namespace rd
