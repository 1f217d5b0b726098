/*
 * Matches a whole name against a pattern of '*' and '?', ignoring ASCII case, in one loop without
 * recursion.
 */
#include "platform/files/folder_search.h"
#include "platform/text/ascii_case.h"

namespace platform {

bool WildcardMatch(const std::u16string& pattern, const std::u16string& name) {
    // Greedy scan with one backtrack point: the last '*' seen and where its run now ends.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::u16string::npos;
    std::size_t starRunEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            starRunEnd = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string::npos) {
            // The last '*' takes one more unit and the rest of the pattern is tried again: "*ab"
            // on "aab" fails at the second 'a', then matches from index 1.
            p = star + 1;
            n = ++starRunEnd;
        } else {
            return false;
        }
    }
    // Stars left over may stand for nothing, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace platform
