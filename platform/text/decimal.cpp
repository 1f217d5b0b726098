/*
 * Peels digits off the low end and puts each in front, so 120 grows as 0, 20, 120.
 */
#include "platform/text/decimal.h"

namespace platform {

std::u16string DecimalDigits(unsigned long long magnitude, bool negative) {
    std::u16string digits;
    // Runs at least once, so zero gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        digits.insert(digits.begin(), u'-');
    }
    return digits;
}

} // namespace platform
