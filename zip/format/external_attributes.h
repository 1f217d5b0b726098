#pragma once
// The external attributes of an entry: the file's Windows attribute bits in the low byte and
// Unix type and owner permissions in the high half, the form the "made by" system 11 uses.
#include <cstdint>

namespace zip {

constexpr std::uint32_t kUnixDirectory = 0x40000000;
constexpr std::uint32_t kUnixRegularFile = 0x80000000;
constexpr std::uint32_t kUnixOwnerRead = 0x01000000;
constexpr std::uint32_t kUnixOwnerWrite = 0x00800000;
constexpr std::uint32_t kUnixOwnerExecute = 0x00400000;

// From the Windows attribute bits alone; the execute bit is the execute test's to add.
std::uint32_t MakeExternalAttributes(std::uint32_t windowsAttributes);

// The execute test on a file of `size` bytes (its size's low 32 bits), watching the bytes as they
// are read from the start of the file, so that it costs no read of its own: it needs the 16-bit
// value at offset 0, the 32-bit value P at offset 36 and, only when those pass, the 32-bit value
// at offset P. A byte never seen counts as 0, as a short read leaves it.
class ExecuteTest {
public:
    explicit ExecuteTest(std::uint32_t size = 0) : size_(size) {}

    // The next `count` bytes of the file, which begin at `offset`: every byte from offset 0 on is
    // seen once, in order.
    void See(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t count);
    bool Passed() const;

private:
    static constexpr std::uint32_t kHeadSize = 40; // through the 32-bit value at offset 36

    // The offset of the value the first two point to, once they are seen and pass.
    bool Pointer(std::uint64_t* at) const;

    std::uint32_t size_;
    std::uint64_t seen_ = 0;
    std::uint8_t head_[kHeadSize] = {};
    std::uint8_t pointed_[4] = {}; // the value at P, as far as it lies beyond the head
};

} // namespace zip
