/*
 * Copies text unit by unit, writing out the code of each unit that could break or disturb the
 * line.
 */
#include "platform/text/one_line.h"

namespace platform {
namespace {

bool BreaksTheLine(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
}

} // namespace

std::u16string OneLine(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    for (const char16_t unit : text) {
        if (!BreaksTheLine(unit)) {
            shown += unit;
            continue;
        }
        shown += u"<U+";
        // Takes four bits at a time from the top: a tab, 0x0009, gives 0, 0, 0, 9.
        for (int shift = 12; shift >= 0; shift -= 4) {
            shown += u"0123456789ABCDEF"[(unit >> shift) & 0xF];
        }
        shown += u'>';
    }
    return shown;
}

} // namespace platform
