/*
 * Folds each call into one running 64-bit hash: first a tag for the operation, then its arguments
 * in a fixed order. The Mix overloads split colours, rectangles and text into 32-bit words that
 * all end in the word overload, the one place where the hash advances. Since the state carries on
 * from call to call, Reset must come before each paint that is to be compared, and value() is read
 * after it.
 */
#include "content/HashingCanvas.h"

#include <bit>
#include <cstring>

namespace rd {

namespace {
constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ull;
} // namespace

// The member itself starts at zero, so a canvas that was not reset gives another value for the
// same calls.
void HashingCanvas::Reset() { hash = kSeed; }

// A word at a time, each multiply followed by a fold, so that nearby values part widely.
void HashingCanvas::Mix(std::uint32_t word)
{
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    // A multiply carries differences only towards the high bits; this brings the high half down to
    // where the next word is mixed in.
    hash ^= hash >> 32;
}

// -0 and +0 draw alike.
void HashingCanvas::Mix(float value) { Mix(std::bit_cast<std::uint32_t>(value == 0 ? 0.0f : value)); }

void HashingCanvas::Mix(Color color)
{
    Mix(color.r);
    Mix(color.g);
    Mix(color.b);
    Mix(color.a);
}

void HashingCanvas::Mix(Rect rect)
{
    Mix(rect.x);
    Mix(rect.y);
    Mix(rect.w);
    Mix(rect.h);
}

void HashingCanvas::Mix(std::string_view text)
{
    // The length goes first because the tail pads with zeros: "ab" and "ab" plus a zero byte both
    // leave the tail 0x6261 and differ only here.
    Mix(static_cast<std::uint32_t>(text.size()));
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        std::uint32_t word;
        // Copied, not cast, since text may start at an unaligned address.
        std::memcpy(&word, text.data() + at, 4);
        Mix(word);
    }
    // Takes the zero to three bytes left over, the first one lowest: "abcde" leaves 0x65. With
    // none left, a zero word is still mixed.
    std::uint32_t tail = 0;
    for (std::size_t shift = 0; at < text.size(); ++at, shift += 8)
        tail |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << shift;
    Mix(tail);
}

void HashingCanvas::Clear(Color color)
{
    Mix(static_cast<std::uint32_t>(Op::Clear));
    Mix(color);
}

void HashingCanvas::FillRect(Rect rect, Color color, float radius)
{
    Mix(static_cast<std::uint32_t>(Op::FillRect));
    Mix(rect);
    Mix(color);
    Mix(radius);
}

void HashingCanvas::StrokeRect(Rect rect, Color color, float width, float radius)
{
    Mix(static_cast<std::uint32_t>(Op::StrokeRect));
    Mix(rect);
    Mix(color);
    Mix(width);
    Mix(radius);
}

void HashingCanvas::FillCircle(float cx, float cy, float r, Color color)
{
    Mix(static_cast<std::uint32_t>(Op::FillCircle));
    Mix(cx);
    Mix(cy);
    Mix(r);
    Mix(color);
}

void HashingCanvas::StrokeCircle(float cx, float cy, float r, Color color, float width)
{
    Mix(static_cast<std::uint32_t>(Op::StrokeCircle));
    Mix(cx);
    Mix(cy);
    Mix(r);
    Mix(color);
    Mix(width);
}

void HashingCanvas::DrawText(std::string_view utf8, float x, float y, float size, Color color)
{
    Mix(static_cast<std::uint32_t>(Op::DrawText));
    Mix(utf8);
    Mix(x);
    Mix(y);
    Mix(size);
    Mix(color);
}

void HashingCanvas::MeasureText(std::string_view utf8, float size, float& w, float& h)
{
    Mix(static_cast<std::uint32_t>(Op::Measure));
    Mix(utf8);
    Mix(size);
    w = 0;
    h = 0;
}

void HashingCanvas::PushClip(Rect rect)
{
    Mix(static_cast<std::uint32_t>(Op::PushClip));
    Mix(rect);
}

void HashingCanvas::PopClip() { Mix(static_cast<std::uint32_t>(Op::PopClip)); }

} // namespace rd
