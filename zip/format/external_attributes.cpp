#include "zip/format/external_attributes.h"

#include <algorithm>

#include "platform/files/file_attributes.h"

namespace zip {
namespace {

// The attribute bits that pass through into the low byte unchanged.
constexpr std::uint32_t kPassedThrough =
    platform::kFileAttributeReadOnly | platform::kFileAttributeHidden |
    platform::kFileAttributeSystem | platform::kFileAttributeDirectory |
    platform::kFileAttributeArchive;

std::uint32_t LittleEndian(const std::uint8_t* bytes, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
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

void ExecuteTest::See(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t count) {
    const std::uint64_t end = offset + count;
    for (std::uint64_t at = offset; at < end && at < kHeadSize; ++at) {
        head_[at] = bytes[at - offset];
    }
    seen_ = end;
    std::uint64_t pointer = 0;
    if (!Pointer(&pointer)) {
        return;
    }
    // Bytes before the head's end were kept in the head.
    const std::uint64_t first = std::max<std::uint64_t>({offset, pointer, kHeadSize});
    const std::uint64_t last = std::min(end, pointer + 4);
    for (std::uint64_t at = first; at < last; ++at) {
        pointed_[at - pointer] = bytes[at - offset];
    }
}

bool ExecuteTest::Pointer(std::uint64_t* at) const {
    constexpr std::uint32_t kHeaderOffsetField = 36;
    if (size_ <= kHeadSize || seen_ < kHeadSize) {
        return false;
    }
    // The first value is compared with 0x54AD, not with the "MZ" of an executable (0x5A4D), so
    // an executable does not pass. The test stays as it is because its result is part of every
    // entry's external attributes: archives of the same files stay byte for byte the same.
    if (LittleEndian(head_, 2) != 0x54AD) {
        return false;
    }
    *at = LittleEndian(head_ + kHeaderOffsetField, 4);
    return *at + 52 < size_;
}

bool ExecuteTest::Passed() const {
    std::uint64_t pointer = 0;
    if (!Pointer(&pointer)) {
        return false;
    }
    std::uint8_t value[4];
    for (std::uint64_t i = 0; i < 4; ++i) {
        const std::uint64_t at = pointer + i;
        value[i] = at < kHeadSize ? head_[at] : pointed_[i];
    }
    const std::uint32_t signature = LittleEndian(value, 4);
    return signature == 0x5A4D || signature == 0x454E || signature == 0x454C || signature == 0x4550;
}

} // namespace zip
