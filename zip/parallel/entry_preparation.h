#pragma once
// The reading side of an entry job: opens the source, reads it and, unless its name says it is
// stored, compresses it exactly as the archive writer does, handing the data to the job.
#include <array>
#include <cstdint>

#include "platform/file.h"
#include "zip/archive_writer.h"
#include "zip/deflate/deflate.h"
#include "zip/parallel/entry_job.h"

namespace zip {

// A worker's own compressor and buffer, made at its first entry and reused for every later one.
struct PreparationTools {
    deflate::StatePtr compressor;
    std::array<std::uint8_t, kWriterBufferSize> buffer{};
};

void PrepareEntry(EntryJob& job, platform::FileSystem& files, PreparationTools& tools);

} // namespace zip
