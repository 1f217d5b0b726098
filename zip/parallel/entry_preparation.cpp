#include "zip/parallel/entry_preparation.h"

namespace zip {
namespace {

// Once the writer gave the entry up, the input ends, so the compressor stops early.
std::uint32_t ReadForJob(void* entryJob, std::uint8_t* buffer, std::uint32_t count) {
    auto* job = static_cast<EntryJob*>(entryJob);
    if (job->Abandoned()) {
        return 0;
    }
    return ReadEntrySource(job->source(), buffer, count);
}

// Takes every byte, as the archive file would, until the writer gives the entry up; each call
// becomes one piece, so the writer makes the same write calls as when it compresses itself.
std::uint32_t PushForJob(void* entryJob, const std::uint8_t* bytes, std::uint32_t* count) {
    if (*count == 0 || !static_cast<EntryJob*>(entryJob)->Push(bytes, *count)) {
        return 0;
    }
    const std::uint32_t taken = *count;
    *count = 0;
    return taken;
}

// The writer's stored copy: one piece per read, up to the end of the data.
void CopyStored(EntryJob& job, PreparationTools& tools) {
    for (;;) {
        const std::uint32_t got =
            ReadEntrySource(job.source(), tools.buffer.data(), kWriterBufferSize);
        if (got == 0 || !job.Push(tools.buffer.data(), got)) {
            return;
        }
    }
}

CompressionOutcome Compress(EntryJob& job, PreparationTools& tools) {
    if (!tools.compressor) {
        tools.compressor = deflate::new_state();
    }
    const deflate::Result result =
        deflate::compress(*tools.compressor, kCompressionLevel, {&ReadForJob, &job},
                          {&PushForJob, &job, tools.buffer.data(), kWriterBufferSize});
    CompressionOutcome outcome;
    outcome.ok = result.error == deflate::Error::none;
    outcome.streamSize = result.size;
    return outcome;
}

} // namespace

void PrepareEntry(EntryJob& job, platform::FileSystem& files, PreparationTools& tools) {
    if (job.Abandoned()) {
        job.PublishOpened(ArchiveFileError);
        return;
    }
    const ArchiveResult opened = OpenEntrySource(job.source(), files, job.sourcePath());
    job.PublishOpened(opened);
    if (opened != ArchiveOk) {
        return;
    }
    CompressionOutcome outcome;
    if (job.stored()) {
        CopyStored(job, tools);
    } else {
        outcome = Compress(job, tools);
    }
    CloseEntrySource(job.source());
    job.Finish(outcome);
}

} // namespace zip
