#pragma once
#include <string_view>

namespace zip {

// True when the name ends in the suffix of an already compressed format (".zip", ".gz", ...),
// whose data is stored as it is rather than compressed again. Letters match without regard to
// case, only A to Z.
bool IsStoredName(std::u16string_view name);

} // namespace zip
