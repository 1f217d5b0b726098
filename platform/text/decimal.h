#pragma once
// Whole numbers as decimal digits for the texts the program composes itself (console lines,
// formatted messages), the same on every system and in every locale.
#include <string>
#include <type_traits>

namespace platform {

// The digits of `magnitude`, after a minus sign when `negative`.
std::u16string DecimalDigits(unsigned long long magnitude, bool negative);

// Any integer, signed or unsigned, from the most negative value to the largest.
template <typename Integer> std::u16string Decimal(Integer number) {
    static_assert(std::is_integral_v<Integer>, "Decimal takes an integer");
    if constexpr (std::is_signed_v<Integer>) {
        // Work in unsigned so the most negative value has a magnitude too.
        const bool negative = number < 0;
        const auto bits = static_cast<unsigned long long>(number);
        return DecimalDigits(negative ? 0ULL - bits : bits, negative);
    } else {
        return DecimalDigits(number, false);
    }
}

} // namespace platform
