#pragma once
#include "core/Canvas.h"
#include "platform/web/TextTable.h"
#include "platform/web/WebTextWidths.h"

namespace rd {

// The canvas on the page's 2D context: shapes and clips as the browser draws them, text in the
// browser's fonts (Hangul included). Coordinates are the canvas's device pixels.
class WebCanvas : public Canvas {
public:
    // Starts a frame: the canvas follows the page's size, and no clip is left over.
    void BeginFrame();
    // Ends a frame, dropping clips the frame left pushed.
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
    // Pictures are kept by the browser side as small bitmaps and copied while they repeat.
    bool BeginPicture(std::uint64_t key, Rect bounds, float opacity = 1) override;
    void EndPicture() override;
    bool KeepsPictures() const override { return true; }

private:
    int clipDepth = 0;
    WebTextWidths widths;
    // The texts drawn, by the slot where the browser keeps the string it made of each.
    TextTable drawn;
};

} // namespace rd
