#pragma once
#include "core/Canvas.h"

#include <cstdint>
#include <string_view>

namespace rd {

// A canvas that draws nothing and hashes every call made on it, arguments included: two paints
// that would draw alike hash alike. Text is not measured; the measure answers zero and hashes
// what decides it (the text and the size), so the calls after it stay a function of the same
// inputs.
class HashingCanvas : public Canvas {
public:
    void Reset();
    std::uint64_t value() const { return hash; }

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
    enum class Op : std::uint32_t { Clear = 1, FillRect, StrokeRect, FillCircle, StrokeCircle, DrawText, Measure, PushClip, PopClip };

    void Mix(std::uint32_t word);
    void Mix(float value);
    void Mix(Color color);
    void Mix(Rect rect);
    void Mix(std::string_view text);

    std::uint64_t hash = 0;
};

} // namespace rd
