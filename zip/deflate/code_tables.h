#pragma once
// Fixed facts of the Deflate stream format: extra bits per code and the order in which the
// code-length code lengths are sent.

namespace zip::deflate {

// Extra bits of the length codes 257 to 285, indexed from 257.
inline constexpr int kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

inline constexpr int kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Codes 16, 17 and 18 of the code-length alphabet repeat with 2, 3 and 7 extra bits.
inline constexpr int kLengthLengthExtraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 2, 3, 7};

inline constexpr int kLengthLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

} // namespace zip::deflate
