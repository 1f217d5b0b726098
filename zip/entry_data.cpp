#include "zip/entry_data.h"

#include <new>

#include "zip/format/archive_entry.h"

namespace zip {
namespace {

// The entry's outcome once its data ended at a failed read: the read's reason.
EntryOutcome ReadFailureOf(const EntrySource& source) {
    return {ArchiveFileError, source.systemError};
}

constexpr EntryOutcome kNotWhole{ArchiveWriteError, 0};

struct CompressionContext {
    EntrySource& source;
    EntryDataSink& sink;
    std::uint32_t handedOn = 0;
    bool refused = false;
    // ArchiveOk until a failed read counts; then the entry's outcome, whatever comes after it.
    EntryOutcome readFailure{};
    // A compressor that reads ahead of its stream (on several threads) may find a failed read
    // before one thread would have read there: the failure is held back until the compressor
    // says one thread would have made that read, so that whether the entry failed to read or to
    // write comes out the same. `heldAt` is where the failed read began.
    bool readsAhead = false;
    bool holding = false;
    std::uint64_t heldAt = 0;
    EntryOutcome held{};
};

void CountReadFailure(CompressionContext& c, const EntryOutcome& failure) {
    c.readFailure = failure;
    c.sink.ReadFailed(failure);
}

// Once the data is no longer wanted, or the sink refused a piece, the input ends: the compressor
// stops early and the source is read no further.
std::uint32_t ReadForCompressor(void* context, std::uint8_t* buffer, std::uint32_t count) {
    auto* c = static_cast<CompressionContext*>(context);
    if (c->refused || !c->sink.Wanted()) {
        return 0;
    }
    const std::uint64_t at = c->source.bytesRead;
    const bool failedBefore = c->source.readFailed;
    const std::uint32_t got = ReadEntrySource(c->source, buffer, count);
    if (failedBefore || !c->source.readFailed) {
        return got;
    }
    if (c->readsAhead) {
        c->holding = true;
        c->heldAt = at;
        c->held = ReadFailureOf(c->source);
    } else {
        CountReadFailure(*c, ReadFailureOf(c->source));
    }
    return got;
}

// One thread would have read up to `position` by now: a failure found there counts.
void ReachedForCompressor(void* context, std::uint64_t position) {
    auto* c = static_cast<CompressionContext*>(context);
    if (!c->holding || position <= c->heldAt || c->refused || !c->sink.Wanted()) {
        return;
    }
    c->holding = false;
    CountReadFailure(*c, c->held);
}

// A failed read that counts decides first: the data ended there, whatever became of the pieces
// after it. Otherwise the data is whole only when the compressor ended its stream without error
// and, by its own count, with exactly the bytes handed on, or the headers would lie.
EntryOutcome CompressedOutcome(const CompressionContext& c, const deflate::Result* result) {
    if (c.readFailure.result != ArchiveOk) {
        return c.readFailure;
    }
    const bool whole = result != nullptr && result->error == deflate::Error::none && !c.refused &&
                       result->size == c.handedOn && c.sink.Wanted();
    return whole ? EntryOutcome{} : kNotWhole;
}

// Each output call of the compressor is one piece.
std::uint32_t FlushToSink(void* context, const std::uint8_t* bytes, std::uint32_t* count) {
    auto* c = static_cast<CompressionContext*>(context);
    if (*count == 0 || c->refused) {
        return 0;
    }
    if (!c->sink.Take(bytes, *count)) {
        c->refused = true;
        return 0;
    }
    const std::uint32_t taken = *count;
    c->handedOn += taken;
    *count = 0;
    return taken;
}

// The threads a large entry may borrow: as many more as the pool has.
class Borrowed {
public:
    Borrowed(IdleThreads* helpers, const EntrySource& source)
        : helpers_(helpers), count_(helpers != nullptr && source.fileSize >= kSharedEntryBytes
                                        ? Others(helpers->Count())
                                        : 0) {}
    unsigned count() const { return count_; }
    deflate::ThreadLender lender() const { return {&Lend, &Withdraw, helpers_}; }

private:
    static unsigned Others(unsigned threads) { return threads > 1 ? threads - 1 : 0; }
    static void* Lend(void* helpers, unsigned most, deflate::WorkFn work, void* context) {
        return static_cast<IdleThreads*>(helpers)->Lend(most, work, context);
    }
    static void Withdraw(void* helpers, void* token) {
        static_cast<IdleThreads*>(helpers)->Withdraw(token);
    }

    IdleThreads* const helpers_;
    const unsigned count_;
};

} // namespace

EntryDataEnd EntryDataProducer::Produce(EntrySource& source, std::uint16_t method,
                                        EntryDataSink& sink) {
    try {
        return method == kMethodStored ? Copy(source, sink) : Compress(source, sink);
    } catch (const std::bad_alloc&) {
        // Before any read could fail: a compression that runs out of memory is told in Compress.
        return EntryDataEnd{};
    }
}

// One piece per read, up to the end of the data.
EntryDataEnd EntryDataProducer::Copy(EntrySource& source, EntryDataSink& sink) {
    EntryDataEnd end;
    while (sink.Wanted()) {
        const std::uint32_t got = ReadEntrySource(source, buffer_.data(), kEntryDataBufferSize);
        if (got == 0) {
            end.outcome = source.readFailed ? ReadFailureOf(source) : EntryOutcome{};
            return end;
        }
        if (!sink.Take(buffer_.data(), got)) {
            return end;
        }
        end.size += got;
    }
    return end;
}

EntryDataEnd EntryDataProducer::Compress(EntrySource& source, EntryDataSink& sink) {
    if (!compressor_) {
        compressor_ = deflate::new_state();
    }
    CompressionContext context{source, sink};
    const Borrowed borrowed(helpers_, source);
    context.readsAhead = borrowed.count() != 0;
    const deflate::ThreadLender lender = borrowed.lender();
    EntryDataEnd end;
    try {
        const deflate::Result result = deflate::compress_parallel(
            *compressor_, kCompressionLevel, {&ReadForCompressor, &context, &ReachedForCompressor},
            {&FlushToSink, &context, buffer_.data(), kEntryDataBufferSize}, borrowed.count(),
            &lender);
        end.outcome = CompressedOutcome(context, &result);
    } catch (const std::bad_alloc&) {
        end.outcome = CompressedOutcome(context, nullptr);
    }
    end.size = context.handedOn;
    return end;
}

} // namespace zip
