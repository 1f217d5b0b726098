#pragma once
// The external attributes of an entry: the file's Windows attribute bits in the low byte and
// Unix type and owner permissions in the high half, the form the "made by" system 11 uses.
#include <cstdint>

#include "platform/file.h"

namespace zip {

constexpr std::uint32_t kUnixDirectory = 0x40000000;
constexpr std::uint32_t kUnixRegularFile = 0x80000000;
constexpr std::uint32_t kUnixOwnerRead = 0x01000000;
constexpr std::uint32_t kUnixOwnerWrite = 0x00800000;
constexpr std::uint32_t kUnixOwnerExecute = 0x00400000;

// From the Windows attribute bits alone; the execute bit is the execute test's to add.
std::uint32_t MakeExternalAttributes(std::uint32_t windowsAttributes);

// The execute test, on a file of `size` bytes. It moves the file position and leaves it
// wherever its reads ended.
bool PassesExecuteTest(platform::File& file, std::uint32_t size);

} // namespace zip
