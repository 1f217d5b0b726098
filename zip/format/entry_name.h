#pragma once
// How long an entry name may be, in one place. A collection names each entry after a file's bare
// name cut to kEntryNameUnits; the writer stores at most kStoredNameUnits of whatever name it is
// given, in at most kMaxNameBytes of UTF-8. The collection's cut is the shorter, so the writer
// never cuts a name a collection gave it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zip {

inline constexpr std::size_t kEntryNameUnits = 254;
inline constexpr std::size_t kStoredNameUnits = 259;
inline constexpr std::uint32_t kMaxNameBytes = 259;

// The entry name for a file of bare name `fileName`: the name cut to kEntryNameUnits UTF-16 units.
std::u16string EntryNameOf(std::u16string_view fileName);

} // namespace zip
