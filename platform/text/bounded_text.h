#pragma once
// Formats into fixed UTF-16 buffers. Text that does not fit is cut to one unit less than the
// buffer's size and terminated; the cut is silent, as the messages and log lines expect. A path
// is never copied this way: platform::PathBuffer holds one whole or not at all.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// One argument of FormatBounded: a text or an integer.
class FormatArgument {
public:
    FormatArgument(std::u16string_view text) : text_(text) {}
    FormatArgument(const char16_t* text) : text_(text) {}
    FormatArgument(const std::u16string& text) : text_(text) {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                   !std::is_same_v<T, char16_t> && !std::is_same_v<T, char>,
                               int> = 0>
    FormatArgument(T number) : isNumber_(true), number_(static_cast<long long>(number)) {}

    bool IsNumber() const { return isNumber_; }
    std::u16string_view Text() const { return text_; }
    long long Number() const { return number_; }

private:
    std::u16string_view text_;
    bool isNumber_ = false;
    long long number_ = 0;
};

// Formats with "%s" (text), "%d" (integer) and "%%" (a percent sign); any other directive is
// copied as it stands. Arguments are taken in order; a directive with no argument left writes
// nothing, and an argument of the other kind is written as what it holds. Returns the number of
// units written, the terminator not counted. A size of 0 writes nothing.
std::size_t FormatBounded(char16_t* buffer, std::size_t size, std::u16string_view format,
                          std::initializer_list<FormatArgument> arguments);

template <std::size_t N>
std::size_t FormatBounded(char16_t (&buffer)[N], std::u16string_view format,
                          std::initializer_list<FormatArgument> arguments) {
    return FormatBounded(buffer, N, format, arguments);
}

} // namespace platform
