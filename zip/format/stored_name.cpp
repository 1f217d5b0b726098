/*
 * Compares the part of a name from its last dot onwards with a fixed list of suffixes, so
 * "a.tar.gz" matches through ".gz" while "a.zip.txt" does not.
 */
#include "zip/format/stored_name.h"

#include "platform/ascii_case.h"

namespace zip {
namespace {

// Each entry keeps its leading dot because the compared suffix does too; without it an entry would
// never match.
constexpr std::u16string_view kStoredSuffixes[] = {u".Z",   u".zip", u".zoo", u".arc",
                                                   u".lzh", u".arj", u".gz",  u".tgz"};

bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::AsciiLower(a[i]) != platform::AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsStoredName(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) {
        return false;
    }
    // "a." leaves just ".", which matches nothing.
    const std::u16string_view suffix = name.substr(dot);
    for (std::u16string_view stored : kStoredSuffixes) {
        if (EqualIgnoringAsciiCase(suffix, stored)) {
            return true;
        }
    }
    return false;
}

} // namespace zip
