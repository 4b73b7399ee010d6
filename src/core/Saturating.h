#pragma once
#include <concepts>
#include <limits>

namespace rd {

// Counters that stop at the ends of their type instead of wrapping: a score or a coin count at the
// top stays there, and a product too large for the type is the largest value.
class Saturating {
public:
    template <std::signed_integral T>
    static constexpr T Add(T a, T b)
    {
        T sum{};
        if (!__builtin_add_overflow(a, b, &sum))
            return sum;
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }

    template <std::signed_integral T>
    static constexpr T Mul(T a, T b)
    {
        T product{};
        if (!__builtin_mul_overflow(a, b, &product))
            return product;
        return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
};

} // namespace rd
