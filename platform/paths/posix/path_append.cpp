#include "platform/paths/path_append.h"

#include "platform/text/bounded_text.h"

#include <string>

namespace platform {
namespace {

std::u16string WithSlashes(const char16_t* text) {
    std::u16string result(text);
    for (char16_t& unit : result) {
        if (unit == u'\\') {
            unit = u'/';
        }
    }
    return result;
}

} // namespace

bool AppendPath(char16_t* path, const char16_t* more) {
    std::u16string tail = WithSlashes(more);
    tail.erase(0, tail.find_first_not_of(u'/'));
    std::u16string joined(path);
    if (!joined.empty() && !tail.empty() && joined.back() != u'/') {
        joined += u'/';
    }
    joined += tail;
    if (joined.size() >= kMaxPath) {
        path[0] = u'\0'; // as Windows does: a join that does not fit leaves nothing
        return false;
    }
    CopyBounded(path, kMaxPath, joined);
    return true;
}

} // namespace platform
