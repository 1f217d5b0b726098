#pragma once
// Case folding of ASCII letters only. Game codes, option names, control classes and wildcard
// matches compare without regard to case for A to Z alone: any other unit stays as typed, so an
// unknown text never folds into a known one.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char16_t AsciiUpper(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

constexpr char16_t AsciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

inline std::u16string AsciiUpperCased(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& unit : folded) {
        unit = AsciiUpper(unit);
    }
    return folded;
}

inline std::u16string AsciiLowerCased(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& unit : folded) {
        unit = AsciiLower(unit);
    }
    return folded;
}

inline bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace platform
