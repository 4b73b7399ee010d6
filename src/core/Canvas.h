#pragma once
#include "core/Color.h"
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rd {

// The small 2D canvas every backend draws with. Coordinates are screen pixels, origin top-left.
class Canvas {
public:
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;

        // The part both cover: no width or height where they do not meet.
        constexpr Rect Intersection(const Rect& o) const
        {
            const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
            return {x0, y0, std::max(0.0f, std::min(x + w, o.x + o.w) - x0),
                    std::max(0.0f, std::min(y + h, o.y + o.h) - y0)};
        }
    };

    virtual ~Canvas() = default;
    // Clears the whole frame.
    virtual void Clear(Color color) = 0;
    // A filled rectangle, corners rounded by radius (0 = square).
    virtual void FillRect(Rect rect, Color color, float radius = 0) = 0;
    // A rectangle outline of the given line width, corners rounded by radius.
    virtual void StrokeRect(Rect rect, Color color, float width, float radius = 0) = 0;
    // A filled circle.
    virtual void FillCircle(float cx, float cy, float r, Color color) = 0;
    // A ring (circle outline) of the given line width.
    virtual void StrokeCircle(float cx, float cy, float r, Color color, float width) = 0;
    // One run of text (UTF-8, no markup) with its top-left corner at (x, y).
    virtual void DrawText(std::string_view utf8, float x, float y, float size, Color color) = 0;
    // Width and height in pixels of a run of text at a size.
    virtual void MeasureText(std::string_view utf8, float size, float& w, float& h) = 0;
    // Restricts drawing to a rectangle (intersected with the current clip) until PopClip.
    virtual void PushClip(Rect rect) = 0;
    // Restores the clip in force before the matching PushClip.
    virtual void PopClip() = 0;
    // Starts a picture: the calls up to EndPicture draw the same thing inside bounds whenever the
    // key is the same, wherever bounds lie, shown at opacity. A backend may keep it and copy it in
    // their place, and then answers false: the caller skips the calls and EndPicture. By default
    // nothing is kept.
    virtual bool BeginPicture(std::uint64_t /*key*/, Rect /*bounds*/, float /*opacity*/ = 1) { return true; }
    // Ends a picture whose calls were drawn.
    virtual void EndPicture() {}
    // Whether BeginPicture may keep pictures, so that a caller may gather more into them. Such a
    // canvas shows a picture's calls at the picture's opacity itself: they are drawn at full
    // strength. Elsewhere the caller applies the opacity to their colours.
    virtual bool KeepsPictures() const { return false; }
};

} // namespace rd
