#include "platform/paths/path_append.h"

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

// As Windows does, a join that does not fit leaves nothing.
bool AppendPath(PathBuffer& path, const char16_t* more) {
    std::u16string tail = WithSlashes(more);
    tail.erase(0, tail.find_first_not_of(u'/'));
    const std::u16string_view head = path.view();
    if (!head.empty() && !tail.empty() && head.back() != u'/' && !path.AppendWhole(u"/")) {
        return false;
    }
    return path.AppendWhole(tail);
}

} // namespace platform
