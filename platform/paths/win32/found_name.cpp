#include "platform/paths/found_name.h"

namespace platform {

// Joined by hand, not by the shell's join, which folds "." and ".." out of what it joins: a log
// named "..erl" would become a file one folder up.
bool AppendFoundName(PathBuffer& path, const char16_t* name) {
    const std::u16string_view head = path.view();
    const bool separated = head.empty() || head.back() == u'\\' || head.back() == u'/';
    if (!separated && !path.AppendWhole(u"\\")) {
        return false;
    }
    return path.AppendWhole(name);
}

} // namespace platform
