/*
 * Turns canvas calls into calls on the browser's 2D context, dropping shapes and texts that would
 * show nothing before they cross over. BeginFrame must precede drawing, as it brings the fonts'
 * generation that the measured widths depend on, and EndFrame balances the clips. Drawn strings
 * and measured widths sit in separate tables, because only the widths change with size and fonts.
 */
#include "platform/web/WebCanvas.h"

#include "platform/web/ColourBytes.h"
#include "platform/web/WebBridge.h"

namespace rd {

namespace {
int Length(std::string_view text) { return static_cast<int>(text.size()); }

// One integer a colour for the browser: alpha, red, green, blue from the top byte down. Opaque
// colours then arrive there as small integers, which it passes without making a number object.
unsigned Pack(Color color)
{
    // Bytes of alpha 255, red 16, green 32 and blue 48 give 0xFF102030.
    return ChannelByte(color.a) << 24 | ChannelByte(color.r) << 16 | ChannelByte(color.g) << 8 | ChannelByte(color.b);
}
} // namespace

void WebCanvas::BeginFrame()
{
    clipDepth = 0;
    widths.Follow(rdweb_begin_frame());
}

void WebCanvas::EndFrame()
{
    for (; clipDepth > 0; --clipDepth)
        rdweb_pop_clip();
    rdweb_end_frame();
}

void WebCanvas::Clear(Color color) { rdweb_clear(Pack(color)); }

void WebCanvas::FillRect(Rect rect, Color color, float radius)
{
    // Written as a negated comparison, the alpha test also turns away NaN.
    if (rect.w <= 0 || rect.h <= 0 || !(color.a > 0))
        return;
    rdweb_fill_rect(rect.x, rect.y, rect.w, rect.h, Pack(color), radius);
}

void WebCanvas::StrokeRect(Rect rect, Color color, float width, float radius)
{
    if (rect.w <= 0 || rect.h <= 0 || !(width > 0) || !(color.a > 0))
        return;
    rdweb_stroke_rect(rect.x, rect.y, rect.w, rect.h, Pack(color), width, radius);
}

void WebCanvas::FillCircle(float cx, float cy, float r, Color color)
{
    if (!(r > 0) || !(color.a > 0))
        return;
    rdweb_fill_circle(cx, cy, r, Pack(color));
}

void WebCanvas::StrokeCircle(float cx, float cy, float r, Color color, float width)
{
    if (!(r > 0) || !(width > 0) || !(color.a > 0))
        return;
    rdweb_stroke_circle(cx, cy, r, Pack(color), width);
}

void WebCanvas::DrawText(std::string_view utf8, float x, float y, float size, Color color)
{
    if (utf8.empty() || !(size > 0) || !(color.a > 0))
        return;
    // The string is the same at every size, so 0 stands as the size for all and one slot serves
    // them.
    int slot = drawn.Find(utf8, 0);
    const int fresh = slot < 0;
    // Keep may start the table over and hand out slots used before. Each text then counts as fresh
    // at its next draw, which makes the browser replace the string in that slot. A text too long
    // to keep gets -1 and is fresh at every draw.
    if (fresh)
        slot = drawn.Keep(utf8, 0, {});
    rdweb_draw_text(utf8.data(), Length(utf8), slot, fresh, x, y, size, Pack(color));
}

void WebCanvas::MeasureText(std::string_view utf8, float size, float& w, float& h) { widths.Measure(utf8, size, w, h); }

void WebCanvas::PushClip(Rect rect)
{
    ++clipDepth;
    rdweb_push_clip(rect.x, rect.y, rect.w, rect.h);
}

void WebCanvas::PopClip()
{
    // An unmatched pop would drop the frame's own saved state.
    if (clipDepth == 0)
        return;
    --clipDepth;
    rdweb_pop_clip();
}

bool WebCanvas::BeginPicture(std::uint64_t key, Rect bounds, float opacity)
{
    // The key crosses as two 32-bit halves, low first: 0x0000000200000001 goes over as 1 and 2.
    return rdweb_begin_picture(static_cast<unsigned>(key), static_cast<unsigned>(key >> 32), bounds.x, bounds.y,
                               bounds.w, bounds.h, opacity) != 0;
}

void WebCanvas::EndPicture() { rdweb_end_picture(); }

} // namespace rd
