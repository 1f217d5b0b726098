#pragma once
// An entry's name, in one place: from the bare name a folder search found, to the entry name a
// collection gives the file, to the bytes and flags the entry's headers carry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zip {

// An entry's name as a caller gives it, before the writer makes the headers' name of it: a type of
// its own, so that a name cannot be passed where a source's path belongs, nor a path where a name
// does. It refers to the text, as a string view does, and holds none of its own.
class EntryName {
public:
    constexpr explicit EntryName(std::u16string_view text) : text_(text) {}
    constexpr std::u16string_view text() const { return text_; }

private:
    std::u16string_view text_;
};

// A collection names each entry after a file's bare name cut to this many UTF-16 units.
inline constexpr std::size_t kEntryNameUnits = 254;
// The writer keeps at most this many units of whatever entry name it is given...
inline constexpr std::size_t kMaxNameUnits = 259;
// ...in at most this many bytes of UTF-8. A collection's name of ASCII always fits; one beyond
// ASCII may take up to three bytes a unit, and past this many bytes the writer cuts it too.
inline constexpr std::uint32_t kMaxNameBytes = 259;

// The entry name of a file a folder search found under `foundName`: the name cut to
// kEntryNameUnits (less a character the cut would halve), each backslash turned into '_'. Only a
// Linux name can hold a backslash, where it is part of the name; extractors on Windows would read
// it as a folder separator, and a name like "..\..\x.erl" would climb out of the folder it is
// extracted into.
std::u16string EntryNameOfFoundName(std::u16string_view foundName);

// The entry name as the headers carry it.
struct HeaderName {
    // At most kMaxNameUnits units of the entry name up to its first terminator, never half of a
    // surrogate pair, each backslash turned into a slash. Empty: the writer refuses the entry.
    std::u16string units;
    std::string utf8;           // its UTF-8, cut at a character boundary to kMaxNameBytes
    std::uint16_t utf8Flag = 0; // kFlagUtf8Name for a name beyond ASCII, else 0
    std::uint16_t method = 0;   // kMethodStored when IsStoredName holds, else kMethodDeflate
};

HeaderName HeaderNameOf(std::u16string_view entryName);

// True when the name ends in the suffix of an already compressed format (".zip", ".gz", ...),
// whose data is stored as it is rather than compressed again. Letters match without regard to
// case, only A to Z.
bool IsStoredName(std::u16string_view name);

} // namespace zip
