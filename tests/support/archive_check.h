#pragma once
// The whole of an archive judged against the entries it must hold, for judges that want one
// answer rather than a field at a time: the fuzz targets, and any test that only cares whether
// an archive is exactly what was asked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/archive_reading.h"

namespace testsupport {

// An entry the archive must hold, in the archive's order.
struct ExpectedEntry {
    std::string name; // as stored: UTF-8, '/' between its parts
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int method = -1; // 0 stored, 8 deflated, -1 either
};

// What is wrong with `archive`, or nothing: it must hold exactly `entries`, in order, back to back
// from its start, then the central directory and the end record, and nothing else. Each entry's
// headers agree, its sizes are known in the local header (no data descriptor), its name is flagged
// UTF-8 exactly when it is not ASCII, and its data is the expected bytes, stored or deflated.
std::string ArchiveProblem(const Bytes& archive, const std::vector<ExpectedEntry>& entries);

} // namespace testsupport
