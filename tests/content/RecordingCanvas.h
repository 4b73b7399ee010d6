#pragma once
#include "core/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

// A canvas that keeps every call, for tests of what a frame draws. Text measures 0.5 x size per
// character (UTF-8 characters, so Hangul counts like Latin) and size high.
class RecordingCanvas : public Canvas {
public:
    enum class Op { Clear, FillRect, StrokeRect, FillCircle, StrokeCircle, DrawText, PushClip, PopClip };

    // One recorded call; fields a call does not take stay zero.
    struct Call {
        Op op = Op::Clear;
        // Rectangle of rectangle calls and clips.
        Rect rect;
        Color color;
        // Corner radius or circle radius.
        float radius = 0;
        // Line width of strokes, font size of text.
        float size = 0;
        // Circle centre or the top-left corner of text.
        float x = 0, y = 0;
        // The text of a text call.
        std::string text;
    };

    // The canvas calls, each recorded as it comes.
    void Clear(Color color) override;
    void FillRect(Rect rect, Color color, float radius = 0) override;
    void StrokeRect(Rect rect, Color color, float width, float radius = 0) override;
    void FillCircle(float cx, float cy, float r, Color color) override;
    void StrokeCircle(float cx, float cy, float r, Color color, float width) override;
    void DrawText(std::string_view utf8, float x, float y, float size, Color color) override;
    void MeasureText(std::string_view utf8, float size, float& w, float& h) override;
    void PushClip(Rect rect) override;
    void PopClip() override;

    // A picture the caller began: its key and bounds, the calls it holds, [first, end) of calls,
    // how many pictures it lies inside and the opacity it is shown at.
    struct Picture {
        std::uint64_t key = 0;
        Rect bounds;
        float opacity = 1;
        std::size_t first = 0, end = 0;
        int depth = 0;
    };
    // Pictures are recorded and their calls asked for, but for those with a key in copies: the
    // canvas answers that it put those down itself.
    bool BeginPicture(std::uint64_t key, Rect bounds, float opacity = 1) override;
    void EndPicture() override;
    bool KeepsPictures() const override { return keeps; }

    // Whether it tells the caller it keeps pictures.
    bool keeps = false;
    std::set<std::uint64_t> copies;

    // The calls of one kind, in order.
    std::vector<Call> Of(Op op) const;

    // Every call so far, in order.
    std::vector<Call> calls;
    // Every picture so far, in order.
    std::vector<Picture> pictures;

private:
    Call& Record(Op op, Color color);

    // The pictures begun and not yet ended, innermost last.
    std::vector<std::size_t> open;
};

} // namespace rd
