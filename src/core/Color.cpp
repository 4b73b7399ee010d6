/*
 * Weighs a colour's channels in linear light to get its brightness, and from that the contrast
 * that picks black or white against it.
 */
#include "core/Color.h"

#include <algorithm>
#include <cmath>

namespace rd {

namespace {
// One channel from its sRGB value to linear light.
float Linear(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float Color::Luminance() const { return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b); }

float Color::Contrast(Color a, Color b)
{
    float la = a.Luminance(), lb = b.Luminance();
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Color::Opposite(Color c) { return Contrast(c, Black()) >= Contrast(c, White()) ? Black() : White(); }

} // namespace rd
