/*
 * Expands the whole format into a string first, then copies what fits into the caller's buffer, so
 * text is cut in one place only.
 */
#include "platform/text/bounded_text.h"

#include <string>

#include "platform/text/decimal.h"

namespace platform {
namespace {

std::u16string Render(const FormatArgument& argument) {
    return argument.IsNumber() ? Decimal(argument.Number()) : std::u16string(argument.Text());
}

// %s and %d are interchangeable: the argument's own kind decides how it is rendered. A directive
// without an argument left prints nothing, and surplus arguments are ignored.
std::u16string Format(std::u16string_view format, std::initializer_list<FormatArgument> arguments) {
    std::u16string text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t unit = format[i];
        // A '%' at the very end gets a null directive and is therefore copied as it stands.
        const char16_t directive = i + 1 < format.size() ? format[i + 1] : u'\0';
        if (unit != u'%' || (directive != u's' && directive != u'd' && directive != u'%')) {
            text += unit;
            continue;
        }
        ++i;
        if (directive == u'%') {
            text += u'%';
        } else if (next != arguments.end()) {
            text += Render(*next++);
        }
    }
    return text;
}

// Returns the number of units written, the terminator not counted.
std::size_t CopyBounded(char16_t* buffer, std::size_t size, std::u16string_view text) {
    // Without room for the terminator the buffer is left untouched.
    if (size == 0) {
        return 0;
    }
    // One unit is reserved for the terminator: with size 4, "abc" fits and "abcd" is cut to "abc".
    const std::size_t length = text.size() < size ? text.size() : size - 1;
    text.copy(buffer, length);
    buffer[length] = u'\0';
    return length;
}

} // namespace

std::size_t FormatBounded(char16_t* buffer, std::size_t size, std::u16string_view format,
                          std::initializer_list<FormatArgument> arguments) {
    return CopyBounded(buffer, size, Format(format, arguments));
}

} // namespace platform
