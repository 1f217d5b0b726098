#include "zip/format/external_attributes.h"

namespace zip {
namespace {

// The attribute bits that pass through into the low byte unchanged.
constexpr std::uint32_t kPassedThrough =
    platform::kFileAttributeReadOnly | platform::kFileAttributeHidden |
    platform::kFileAttributeSystem | platform::kFileAttributeDirectory |
    platform::kFileAttributeArchive;

// A little-endian value of `width` bytes at `offset`; the moves and reads are not examined, so a
// short file leaves the missing bytes 0.
std::uint32_t ReadValueAt(platform::File& file, std::uint32_t offset, std::uint32_t width) {
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    std::uint32_t got = 0;
    file.Seek(offset);
    file.Read(bytes, width, &got);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::uint32_t MakeExternalAttributes(std::uint32_t windowsAttributes) {
    std::uint32_t result = (windowsAttributes & kPassedThrough) | kUnixOwnerRead;
    const bool directory = (windowsAttributes & platform::kFileAttributeDirectory) != 0;
    result |= directory ? kUnixDirectory : kUnixRegularFile;
    if ((windowsAttributes & platform::kFileAttributeReadOnly) == 0) {
        result |= kUnixOwnerWrite;
    }
    return result;
}

bool PassesExecuteTest(platform::File& file, std::uint32_t size) {
    constexpr std::uint32_t kHeaderOffsetField = 36;
    if (size <= 40) {
        return false;
    }
    // The first value is compared with 0x54AD, not with the "MZ" of an executable (0x5A4D), so
    // an executable does not pass. The test stays as it is because its result is part of every
    // entry's external attributes: archives of the same files stay byte for byte the same. A log
    // fails at its first value; the header offset, read only when it passes, would not change
    // the answer, and every read saved counts in a collection of thousands of logs.
    if (ReadValueAt(file, 0, 2) != 0x54AD) {
        return false;
    }
    const std::uint32_t p = ReadValueAt(file, kHeaderOffsetField, 4);
    if (static_cast<std::uint64_t>(p) + 52 >= size) {
        return false;
    }
    const std::uint32_t signature = ReadValueAt(file, p, 4);
    return signature == 0x5A4D || signature == 0x454E || signature == 0x454C || signature == 0x4550;
}

} // namespace zip
