// A large entry's parse shared by several threads, joined into the stream one thread writes.
//
// The input is cut into stretches. Each is parsed on its own (parse_stretch) from the state the
// entry's loop has after a match ends there, its tables loaded with the input before it, and on
// past its end into the next stretch. Where the parse of the stretch before, itself joined to
// the entry's own parse, stops at a position in the same state as this stretch's parse did, the
// two parses go on alike from there: the search from a position depends on the input, the
// position and the loop's state alone (every earlier position is in the tables, whichever matches
// were taken, and window positions are the entry loop's own). The stream takes the first
// parse's symbols up to that position and this one's after it. Where the two never meet, the
// entry's parse is carried on by a stretch started from its own last state, so the stream never
// rests on a guess. Block ends then follow from the joined symbols in order, on the calling thread,
// as the entry's own loop makes them; each ended block's trees and bits are made by any thread into
// a buffer of its own, and the calling thread appends the finished blocks in order.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "zip/deflate/block_cutter.h"
#include "zip/deflate/compress.h"
#include "zip/deflate/parse_record.h"
#include "zip/deflate/trees_internal.h"

namespace zip::deflate {
namespace {

// Input a stretch is given past the position it stops at, so that its searches never see an end.
constexpr std::uint32_t kStopMargin = 1024;
// No two parses are joined this close to the input's end, where the lookahead is short and the
// window may slide at other points.
constexpr std::uint32_t kEndGuard = 1024;
// Input kept behind the stream's position, for stored blocks: a block can be stored only while
// its start is in the window.
constexpr std::uint64_t kKeptInput = kWindowSize + kHalfWindow;

// A stretch's worth of input as read: its bytes are not cleared first, as the reads fill all that
// counts.
class Chunk {
public:
    explicit Chunk(std::uint32_t capacity) : bytes_(new std::uint8_t[capacity]) {}
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    void set_size(std::size_t size) { size_ = size; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};
using ChunkRef = std::shared_ptr<const Chunk>;

// The input read so far, in chunks of a stretch each, from the position of the first chunk kept.
// Only the calling thread reads and drops; stretches hold their own references.
class InputChunks {
public:
    InputChunks(const Source& source, std::uint32_t chunk_bytes)
        : source_(source), chunk_bytes_(chunk_bytes) {}

    bool ended() const { return ended_; }
    std::uint64_t read_end() const { return read_end_; }
    // The input's size once it ended, else beyond any position.
    std::uint64_t total() const { return ended_ ? read_end_ : ~std::uint64_t{0}; }

    // Reads whole chunks until `pos` is read or the input ends. The reads ask for what the
    // entry's own loop asks for at the same places: the first window, then up to the end of each
    // half window it slides in, so that the source sees the same calls (and fails, where it
    // fails, at the same one).
    void read_to(std::uint64_t pos) {
        while (!ended_ && read_end_ < pos) {
            auto chunk = std::make_shared<Chunk>(chunk_bytes_);
            std::uint32_t have = 0;
            while (have < chunk_bytes_) {
                const std::uint64_t at = read_end_ + have;
                const auto want = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(chunk_bytes_ - have, read_end_at(at) - at));
                const std::uint32_t count =
                    source_.read(source_.context, chunk->data() + have, want);
                if (is_end_of_input(count)) {
                    ended_ = true;
                    break;
                }
                have += std::min(count, want);
            }
            if (have == 0) {
                break;
            }
            chunk->set_size(have);
            chunks_.push_back(std::move(chunk));
            read_end_ += have;
        }
    }

    // The chunks that hold [from, to), and the position of the first one's first byte.
    std::vector<ChunkRef> span(std::uint64_t from, std::uint64_t to, std::uint64_t& first) const {
        const auto holds = [&](std::uint64_t at, const ChunkRef& chunk) {
            return at + chunk->size() > from && at < to;
        };
        std::size_t count = 0;
        std::uint64_t at = first_pos_;
        for (const ChunkRef& chunk : chunks_) {
            count += holds(at, chunk) ? 1 : 0;
            at += chunk->size();
        }
        std::vector<ChunkRef> refs;
        refs.reserve(count); // one allocation for each stretch's list
        at = first_pos_;
        for (const ChunkRef& chunk : chunks_) {
            if (holds(at, chunk)) {
                if (refs.empty()) {
                    first = at;
                }
                refs.push_back(chunk);
            }
            at += chunk->size();
        }
        return refs;
    }

    // The bytes [from, from + length) where they lie in one chunk, else null.
    const std::uint8_t* find(std::uint64_t from, std::uint32_t length) const {
        std::uint64_t at = first_pos_;
        for (const ChunkRef& chunk : chunks_) {
            const std::uint64_t end = at + chunk->size();
            if (from >= at && from + length <= end) {
                return chunk->data() + (from - at);
            }
            at = end;
        }
        return nullptr;
    }

    void copy(std::uint64_t from, std::uint32_t length, std::uint8_t* dest) const {
        std::uint64_t at = first_pos_;
        for (const ChunkRef& chunk : chunks_) {
            const std::uint64_t end = at + chunk->size();
            if (length != 0 && from < end) {
                const auto offset = static_cast<std::size_t>(from - at);
                const auto n = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(length, chunk->size() - offset));
                std::memcpy(dest, chunk->data() + offset, n);
                dest += n;
                from += n;
                length -= n;
            }
            at = end;
        }
    }

    // The entry's own loop would have read up to `pos` by now.
    void reached(std::uint64_t pos) const {
        if (source_.reached != nullptr) {
            source_.reached(source_.context, pos);
        }
    }

    // Chunks that end at or before `pos` are no longer needed here.
    void drop_before(std::uint64_t pos) {
        while (!chunks_.empty() && first_pos_ + chunks_.front()->size() <= pos) {
            first_pos_ += chunks_.front()->size();
            chunks_.pop_front();
        }
    }

private:
    const Source& source_;
    const std::uint32_t chunk_bytes_;
    std::deque<ChunkRef> chunks_;
    std::uint64_t first_pos_ = 0;
    std::uint64_t read_end_ = 0;
    bool ended_ = false;
};

// Serves the bytes [next, end) of a list of chunks as a read callback.
struct ChunkReader {
    std::vector<ChunkRef> chunks;
    std::uint64_t first = 0; // position of the first chunk's first byte
    std::uint64_t next = 0;
    std::uint64_t end = 0;

    static std::uint32_t read(void* context, std::uint8_t* dest, std::uint32_t max_count) {
        auto* r = static_cast<ChunkReader*>(context);
        std::uint32_t done = 0;
        std::uint64_t at = r->first;
        for (const ChunkRef& chunk : r->chunks) {
            const std::uint64_t chunk_end = at + chunk->size();
            while (done < max_count && r->next < r->end && r->next >= at && r->next < chunk_end) {
                const auto offset = static_cast<std::size_t>(r->next - at);
                const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                    {max_count - done, chunk_end - r->next, r->end - r->next}));
                std::memcpy(dest + done, chunk->data() + offset, n);
                done += n;
                r->next += n;
            }
            at = chunk_end;
        }
        return done;
    }
};

// One stretch of the parse: its input, and its record (where it starts and stops, and once parsed,
// its symbols and states).
struct Stretch {
    bool literal_pending = false;
    ChunkReader input;
    ParseRecord record;
    Error error = Error::none;
    bool done = false; // under the queue's lock
};
// Stretches are held by the stream until joined, and by the blocks their symbols went to until
// those are coded.
using StretchRef = std::shared_ptr<const Stretch>;

// Symbols [first, end) of a stretch's record, joined into the stream.
struct SymbolRun {
    StretchRef stretch;
    std::size_t first = 0;
    std::size_t end = 0;
};

void parse(CompressorState& state, int level, Stretch& stretch) {
    state.read_input = &ChunkReader::read;
    state.source = &stretch.input;
    state.error = Error::none;
    parse_stretch(&state, level, stretch.record.start, stretch.literal_pending, stretch.record);
    stretch.error = state.error;
    stretch.input.chunks.clear(); // what is left to do with the stretch needs no input
}

// parse() on the calling thread's own state, which is between two blocks' symbols: a stretch
// replaces its window, its reading of input and its error slot, and of those the calling thread
// needs only the error slot afterwards (its input comes from the stretches), so that is kept aside.
void parse_aside(CompressorState& state, int level, Stretch& stretch) {
    const Error error = state.error;
    parse(state, level, stretch);
    state.error = error;
}

// Room for the bits of any block: at most 48 bits a symbol, and the block's header.
constexpr std::uint32_t kBlockBitsCapacity = 6 * kSymbolBufferSize + 2048;

// A block the block writer ended, coded by any thread into a buffer of its own and appended to
// the stream by the calling thread, in order.
struct BlockJob {
    std::vector<SymbolRun> symbols;
    // Not cleared: only what a block writes is read back, so pages no block reaches are never
    // touched.
    std::unique_ptr<std::uint8_t[]> bits{new std::uint8_t[kBlockBitsCapacity]};
    std::uint32_t length = 0;
    bool last = false;
    // The block's input where it may still be stored, else null; in a chunk it holds, or copied.
    const std::uint8_t* input = nullptr;
    std::vector<ChunkRef> held;
    std::vector<std::uint8_t> copied;
    // Once coded: its bits, or none where it is to be stored.
    bool coded = false;
    std::uint32_t bit_count = 0;
    Error error = Error::none;
    // How far one thread would have read once this block was written; 0 for no news.
    std::uint64_t reached_after = 0;
    bool done = false; // under the queue's lock
};

// The block's symbols into the state's fresh tally, as the entry's own loop tallies them.
void tally_symbols(CompressorState& state, const std::vector<SymbolRun>& runs) {
    SymbolTally tally(&state);
    for (const SymbolRun& run : runs) {
        const std::uint32_t* symbols = run.stretch->record.symbols.get();
        for (std::size_t i = run.first; i < run.end; ++i) {
            const std::uint32_t symbol = symbols[i];
            if ((symbol & kMatchSymbol) == 0) {
                tally.add_literal(symbol);
            } else {
                tally.add_match(symbol & 0xFFFF, (symbol >> 16) & 0xFF);
            }
        }
    }
    tally.write_back();
}

// Codes `job` on `state`, a state of the thread's own between entries: its tally and bit writer
// are set up afresh for the block, the bit writer over the job's buffer, from bit 0.
void code_block(CompressorState& state, int level, BlockJob& job) {
    state.level = level;
    state.error = Error::none;
    state.writer = nullptr;
    state.flush_output = nullptr;
    ct_init(&state);
    bits_init(&state, job.bits.get(), kBlockBitsCapacity, false);
    tally_symbols(state, job.symbols);
    job.coded = ct_code_block_apart(&state, job.input != nullptr, job.length, job.last);
    const BitOutput& out = state.bits;
    // The bits still held go after the whole bytes, in the same order.
    job.bits[out.pending] = static_cast<std::uint8_t>(out.bit_buf);
    job.bits[out.pending + 1] = static_cast<std::uint8_t>(out.bit_buf >> 8);
    job.bit_count = out.bits_total;
    job.error = state.error;
}

// Stretches waiting to be parsed and blocks waiting to be coded, taken by helper threads and by
// the calling thread while it waits for one. Helpers take a waiting block first: the stream waits
// for the blocks in order, while the stretches are parsed well ahead of it. The calling thread
// codes waiting blocks while it waits for a stretch, and parses stretches where none is waiting
// while the helpers are few; with kHelpersAheadOfTheStream at work, the parse outpaces the stream,
// and a stretch the calling thread took on would only hold the stream up for a whole parse. A
// helper never waits for anything but work, and the calling thread waits only for a stretch or
// a block that a helper is working on, so no wait can last.
constexpr unsigned kHelpersAheadOfTheStream = 4;

class StretchQueue {
public:
    // With `helpers` threads, borrowed from `lender` where one is given, else started here.
    StretchQueue(int level, unsigned helpers, const ThreadLender* lender)
        : level_(level), lender_(lender) {
        helper_states_.reserve(helpers); // so that keeping a helper's state cannot fail
        if (lender != nullptr) {
            lent_ = lender->lend(lender->lender, helpers, &StretchQueue::run_helper, this);
            return;
        }
        threads_.reserve(helpers);
        for (unsigned i = 0; i < helpers; ++i) {
            try {
                threads_.emplace_back([this] { help(); });
            } catch (const std::system_error&) {
                break; // fewer helpers: the calling thread parses the rest
            }
        }
    }
    // Every helper has returned, on a thread of its own or a lent one, before the stretches go.
    ~StretchQueue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        if (lender_ != nullptr) {
            lender_->withdraw(lender_->lender, lent_);
        }
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    StretchQueue(const StretchQueue&) = delete;
    StretchQueue& operator=(const StretchQueue&) = delete;

    void push(Stretch* stretch) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(stretch);
        }
        work_.notify_one();
    }

    void push(BlockJob* block) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            blocks_.push_back(block);
        }
        work_.notify_one();
    }

    bool done(const BlockJob& block) {
        std::lock_guard<std::mutex> lock(mutex_);
        return block.done;
    }

    // Returns once `block` is coded, coding it on the calling thread where nobody has taken it yet,
    // and the blocks after it while a helper codes it.
    void wait_for(BlockJob& block) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!block.done) {
            const auto it = std::find(blocks_.begin(), blocks_.end(), &block);
            if (it != blocks_.end()) {
                blocks_.erase(it);
                blocks_.push_front(&block);
            }
            if (blocks_.empty()) {
                finished_.wait(lock);
                continue;
            }
            code_waiting_block(lock);
        }
    }

    // Returns once `stretch` is parsed, parsing it on `state` where nobody has taken it, and coding
    // waiting blocks (or, with few helpers, parsing waiting stretches) meanwhile.
    void wait_for(Stretch& stretch, CompressorState& state) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stretch.done) {
            const auto it = std::find(waiting_.begin(), waiting_.end(), &stretch);
            const auto parse_here = [&](Stretch& taken) { parse_aside(state, level_, taken); };
            if (it != waiting_.end()) {
                waiting_.erase(it);
                run_unlocked(lock, stretch, parse_here);
            } else if (!blocks_.empty()) {
                // A block is short work, and the stream waits for it next.
                code_waiting_block(lock);
            } else if (!waiting_.empty() && helping_ < kHelpersAheadOfTheStream) {
                run_unlocked(lock, *take_first(waiting_), parse_here);
            } else {
                finished_.wait(lock);
            }
        }
    }

private:
    static void run_helper(void* context) { static_cast<StretchQueue*>(context)->help(); }

    template <typename Job> static Job* take_first(std::deque<Job*>& queue) {
        Job* first = queue.front();
        queue.pop_front();
        return first;
    }

    // Does `work` on a job taken off its queue with the lock let go, and marks it done under the
    // lock again; `lock` is held before and after.
    template <typename Job, typename Work>
    static void run_unlocked(std::unique_lock<std::mutex>& lock, Job& job, const Work& work) {
        lock.unlock();
        work(job);
        lock.lock();
        job.done = true;
    }

    // Codes the first waiting block on the calling thread's own state for coding (its stream's
    // state is in the middle of the next block); `lock` is held before and after.
    void code_waiting_block(std::unique_lock<std::mutex>& lock) {
        if (!coder_) {
            coder_ = new_state();
        }
        run_unlocked(lock, *take_first(blocks_),
                     [this](BlockJob& block) { code_block(*coder_, level_, block); });
    }

    void help() {
        StatePtr owned;
        try {
            owned = new_state();
        } catch (const std::bad_alloc&) {
            return; // a helper without memory leaves its share to the others
        }
        CompressorState* const state = owned.get();
        std::unique_lock<std::mutex> lock(mutex_);
        helper_states_.push_back(std::move(owned));
        ++helping_;
        for (;;) {
            work_.wait(lock, [this] { return closing_ || !waiting_.empty() || !blocks_.empty(); });
            if (closing_) {
                return;
            }
            if (!blocks_.empty()) {
                run_unlocked(lock, *take_first(blocks_),
                             [&](BlockJob& block) { code_block(*state, level_, block); });
            } else {
                run_unlocked(lock, *take_first(waiting_),
                             [&](Stretch& stretch) { parse(*state, level_, stretch); });
            }
            finished_.notify_one();
        }
    }

    const int level_;
    std::mutex mutex_;
    // Helpers wait for work, and only the calling thread waits for work to be finished, so that a
    // block or stretch handed on wakes one helper and one finished wakes the calling thread alone.
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<Stretch*> waiting_;
    std::deque<BlockJob*> blocks_;
    StatePtr coder_; // the calling thread's
    // The helpers' states, freed once every helper has returned: one freed while the other
    // threads still run stops each of their processors to drop its mappings, one helper after
    // another, and the entry's end waited for them all.
    std::vector<StatePtr> helper_states_;
    unsigned helping_ = 0; // helpers at work, which a lender may start late or not at all
    bool closing_ = false;
    const ThreadLender* const lender_;
    void* lent_ = nullptr; // the lender's token
    std::vector<std::thread> threads_;
};

// The threaded block writer's blocks: each ended block is handed to the queue with its symbols
// and its input where it can still be stored (its start in the window the entry's own loop would
// have, `window`), and the calling thread appends the coded blocks to the stream in order. What
// one thread would have read by a point of the stream is told only once the blocks before that
// point are appended, so that the source and the sink see their calls in one thread's order.
class BlockHandOff {
public:
    BlockHandOff(const InputChunks& input, const WindowPlace& window, StretchQueue& queue,
                 std::size_t most_pending)
        : input_(input), window_(window), queue_(queue), most_pending_(most_pending) {}

    // The next symbols of the block being tallied.
    void add_symbols(const StretchRef& stretch, std::size_t first, std::size_t end) {
        if (first != end) {
            open_.push_back({stretch, first, end});
        }
    }

    std::uint32_t end_block(CompressorState* state, std::int64_t begin, std::uint32_t length,
                            bool last) {
        std::unique_ptr<BlockJob> job = take_job();
        job->length = length;
        job->last = last;
        place_input(*job, static_cast<std::uint64_t>(begin));
        job->symbols.swap(open_);
        pending_.push_back(std::move(job));
        queue_.push(pending_.back().get());
        std::uint32_t size = 0;
        while (!pending_.empty() &&
               (last || pending_.size() > most_pending_ || queue_.done(*pending_.front()))) {
            size = append_oldest(state);
        }
        return size;
    }

    // One thread would have read up to `pos` by now.
    void reached(std::uint64_t pos) {
        if (pending_.empty()) {
            input_.reached(pos);
            return;
        }
        pending_.back()->reached_after = std::max(pending_.back()->reached_after, pos);
    }

private:
    std::unique_ptr<BlockJob> take_job() {
        if (spare_.empty()) {
            return std::make_unique<BlockJob>();
        }
        std::unique_ptr<BlockJob> job = std::move(spare_.back());
        spare_.pop_back();
        job->done = false;
        job->reached_after = 0;
        return job;
    }

    void place_input(BlockJob& job, std::uint64_t from) {
        job.input = nullptr;
        job.held.clear();
        if (from < window_.base()) {
            return;
        }
        std::uint64_t first = 0;
        job.held = input_.span(from, from + job.length, first);
        if (job.held.size() == 1) {
            job.input = job.held.front()->data() + (from - first);
            return;
        }
        job.held.clear(); // it spans two chunks, or none for an empty block
        job.copied.resize(std::max<std::uint32_t>(job.length, 1));
        input_.copy(from, job.length, job.copied.data());
        job.input = job.copied.data();
    }

    std::uint32_t append_oldest(CompressorState* state) {
        BlockJob& job = *pending_.front();
        queue_.wait_for(job);
        if (job.error != Error::none) {
            state->error = job.error;
        }
        const std::uint32_t size =
            job.coded ? ct_append_coded_block(state, job.bits.get(), job.bit_count, job.last)
                      : ct_append_stored_block(state, job.input, job.length, job.last);
        if (job.reached_after != 0) {
            input_.reached(job.reached_after);
        }
        job.held.clear();
        job.symbols.clear();
        spare_.push_back(std::move(pending_.front()));
        pending_.pop_front();
        return size;
    }

    const InputChunks& input_;
    const WindowPlace& window_;
    StretchQueue& queue_;
    // Blocks handed on and not yet appended: beyond this many, the oldest is waited for.
    const std::size_t most_pending_;
    std::deque<std::unique_ptr<BlockJob>> pending_;
    std::vector<std::unique_ptr<BlockJob>> spare_;
    std::vector<SymbolRun> open_; // the symbols of the block not yet ended
};

// A recorded symbol's length in the input.
constexpr std::uint32_t symbol_length(std::uint32_t symbol) {
    return (symbol & kMatchSymbol) == 0 ? 1 : ((symbol >> 16) & 0xFF) + kMinMatch;
}

// Walks a record's symbols forward, knowing the sums of the symbols before the one it stands
// at; from checkpoint to checkpoint where it can, so that few symbols are read.
class SymbolCursor {
public:
    explicit SymbolCursor(const ParseRecord& record)
        : record_(&record), sums_(record.checkpoints[0]) {}

    std::size_t index() const { return index_; }
    const Checkpoint& sums() const { return sums_; }
    // Where the symbol it stands at begins.
    std::uint64_t position() const { return record_->symbols_begin + sums_.offset; }

    // To symbol `target`, at or after the current one.
    void move_to(std::size_t target) {
        // The last checkpoint before `target`: one is kept before every symbol recorded.
        const std::size_t mark = target == 0 ? 0 : (target - 1) / kCheckpointSymbols;
        if (mark * kCheckpointSymbols > index_) {
            jump(mark);
        }
        while (index_ < target) {
            step();
        }
    }

    // To the first symbol, at or after the current one and at most symbol `end`, that begins at
    // or after position `pos`; to `end` where none does.
    void move_to_position(std::uint64_t pos, std::size_t end) {
        for (;;) {
            const std::size_t mark = index_ / kCheckpointSymbols + 1;
            if (mark * kCheckpointSymbols >= end ||
                record_->symbols_begin + record_->checkpoints[mark].offset > pos) {
                break;
            }
            jump(mark);
        }
        while (index_ < end && position() < pos) {
            step();
        }
    }

private:
    void jump(std::size_t mark) {
        index_ = mark * kCheckpointSymbols;
        sums_ = record_->checkpoints[mark];
    }

    void step() {
        const std::uint32_t symbol = record_->symbols[index_++];
        if ((symbol & kMatchSymbol) != 0) {
            sums_.add_match(symbol & 0xFFFF, (symbol >> 16) & 0xFF);
        } else {
            sums_.add_literal();
        }
    }

    const ParseRecord* record_;
    std::size_t index_ = 0;
    Checkpoint sums_;
};

// The joined symbols turned into blocks, as the entry's own loop ends them. After a symbol that
// makes a block's count a multiple of 4,096 (or fills its buffer) the loop weighs the block-end
// rule, and at every position it stops at (after a symbol's first byte, then after its last) it
// may slide the window, which decides whether a block's input can still be stored. Both are
// found here from the records' checkpoints and taken in the loop's order, without a pass over
// every symbol; an ended block's symbols are tallied by the thread that codes it.
class BlockWriter {
public:
    BlockWriter(CompressorState* state, const InputChunks& input, StretchQueue& queue,
                std::size_t most_pending)
        : input_(input), blocks_(input, window_, queue, most_pending), cutter_(state, blocks_, 0) {
        blocks_.reached(kWindowSize); // the first read fills the window
    }

    std::uint64_t position() const { return pos_; }

    // Takes the symbols of `stretch` from `index` on, up to input position `to` or the end of its
    // record.
    void write(const StretchRef& stretch, std::size_t index, std::uint64_t to) {
        const ParseRecord& record = stretch->record;
        SymbolCursor last(record); // past the last symbol taken
        last.move_to(index);
        last.move_to_position(to, record.symbol_count);
        const std::size_t end = last.index();

        SymbolCursor weighed(record); // past the last symbol the rule was due after
        weighed.move_to(index);
        std::size_t run_first = index; // of the block's symbols in this record
        Checkpoint run_start = weighed.sums();
        SymbolCursor stops(record); // at the symbol whose stops are next
        stops.move_to(index);
        bool first_stop_passed = false;

        for (;;) {
            const Stop slide = next_possible_slide(stops, first_stop_passed, end);
            const std::size_t due = due_symbol(run_first);
            // A slide at the first stop of the symbol the rule is due after comes before the
            // rule, one at its last stop after it.
            if (slide.symbol < end &&
                (slide.symbol < due || (slide.symbol == due && slide.first_byte))) {
                arrive_at(slide.position);
                first_stop_passed = slide.first_byte;
                stops.move_to(slide.first_byte ? slide.symbol : slide.symbol + 1);
                continue;
            }
            if (due >= end) {
                break;
            }
            weighed.move_to(due + 1);
            rule_count_ = counted_.symbols + static_cast<std::uint32_t>(due + 1 - run_first);
            const std::uint32_t symbol = record.symbols[due];
            const std::uint64_t after = weighed.position();
            // The literal before the input's end is tallied after the loop, with no rule.
            if ((symbol & kMatchSymbol) == 0 && after == input_.total()) {
                continue;
            }
            const BlockCounts block = counted_.plus(weighed.sums(), run_start, rule_count_);
            const std::uint64_t at = after - symbol_length(symbol);
            if (!cutter_.ends_at(position_value(at + 1), block.symbols, block.matches,
                                 block.distance_bits)) {
                continue;
            }
            blocks_.add_symbols(stretch, run_first, due + 1);
            cutter_.cut(position_value(after), false);
            run_first = due + 1;
            run_start = weighed.sums();
            counted_ = {};
            rule_count_ = 0;
        }
        counted_ = counted_.plus(last.sums(), run_start,
                                 counted_.symbols + static_cast<std::uint32_t>(end - run_first));
        pos_ = last.position();
        blocks_.add_symbols(stretch, run_first, end);
    }

    std::uint32_t finish() { return cutter_.cut(position_value(pos_), true); }

private:
    static std::int64_t position_value(std::uint64_t pos) { return static_cast<std::int64_t>(pos); }

    // What the rule weighs of a block.
    struct BlockCounts {
        std::uint32_t symbols = 0;
        std::uint32_t matches = 0;
        std::uint32_t distance_bits = 0;

        // These counts and those of the symbols between two sums, `symbols` in all.
        BlockCounts plus(const Checkpoint& to, const Checkpoint& from,
                         std::uint32_t symbols_in_all) const {
            return {symbols_in_all, matches + to.matches - from.matches,
                    distance_bits + to.distance_bits - from.distance_bits};
        }
    };

    // The next symbol the rule is due after, of a block whose symbols in this record begin at
    // `run_first`; beyond every symbol where none is.
    std::size_t due_symbol(std::size_t run_first) const {
        if (rule_count_ >= kMaxBlockSymbols) {
            return ~std::size_t{0}; // a full block that ends with the input's last literal
        }
        return run_first + (next_rule_due(rule_count_) - counted_.symbols) - 1;
    }

    // A stop of the loop: after the first byte of symbol `symbol`, or after its last.
    struct Stop {
        std::size_t symbol = ~std::size_t{0};
        bool first_byte = false;
        std::uint64_t position = 0;
    };

    // The first stop within the symbols before `end`, from the symbol `stops` stands at on (past
    // its first stop where that is passed), where the window can slide: none before `from` can,
    // being short of the slide point or with the lookahead still long (window_schedule.h).
    Stop next_possible_slide(const SymbolCursor& stops, bool first_stop_passed,
                             std::size_t end) const {
        const std::uint64_t base = window_.base();
        const std::uint64_t window_end =
            std::min<std::uint64_t>(base + kWindowSize, input_.total());
        const std::uint64_t from = std::max<std::uint64_t>(
            base + kSlidePoint, window_end >= kMinLookahead ? window_end - kMinLookahead + 1 : 0);
        const std::size_t symbol = stops.index();
        if (symbol >= end) {
            return {};
        }
        if (!first_stop_passed && stops.position() + 1 >= from) {
            return {symbol, true, stops.position() + 1};
        }
        SymbolCursor next = stops;
        next.move_to(symbol + 1);
        if (next.position() >= from) {
            return {symbol, false, next.position()};
        }
        // A later symbol: the first to begin at or past from - 1 has its first stop there, or
        // the one before it its last.
        next.move_to_position(from - 1, end);
        if (next.position() >= from) {
            return {next.index() - 1, false, next.position()};
        }
        if (next.position() + 1 >= from && next.index() < end) {
            return {next.index(), true, next.position() + 1};
        }
        return {};
    }

    // The loop stops at `pos`: with a short lookahead the window is fed, and slides once the
    // position has reached the slide point.
    void arrive_at(std::uint64_t pos) {
        if (window_.stop_at(pos, input_.total())) {
            blocks_.reached(window_.base() + kWindowSize); // and is read to its end
        }
    }

    const InputChunks& input_;
    std::uint64_t pos_ = 0;
    // The block's counts before the symbols of the record being written, and its count where
    // the rule was last due.
    BlockCounts counted_;
    std::uint32_t rule_count_ = 0;
    WindowPlace window_;
    BlockHandOff blocks_;
    BlockCutter<BlockHandOff> cutter_;
};

// Replays the chunks read so far, then reads on from the source: for an input found too small to
// share.
struct Replay {
    const InputChunks& input;
    std::uint64_t next = 0;

    static std::uint32_t read(void* context, std::uint8_t* dest, std::uint32_t max_count) {
        auto* r = static_cast<Replay*>(context);
        if (r->next < r->input.read_end()) {
            const auto n = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(max_count, r->input.read_end() - r->next));
            r->input.copy(r->next, n, dest);
            r->next += n;
            return n;
        }
        r->input.reached(r->next + 1); // the read that found the end
        return 0;
    }
};

class ParallelRun {
public:
    ParallelRun(CompressorState& state, int level, InputChunks& input, unsigned helpers,
                StretchOptions& options, const ThreadLender* lender)
        : state_(state), level_(level), options_(options), input_(input),
          output_(&state, input_, queue_, std::min<std::size_t>(helpers + 2, 10)),
          ahead_(helpers + 2 + std::min(helpers, 2u)), queue_(level, helpers, lender) {}

    std::uint32_t run() {
        fill();
        std::size_t index = 0;  // the current stretch's next symbol
        std::uint64_t from = 0; // where the current stretch joined the entry's parse
        for (;;) {
            const std::shared_ptr<Stretch> current_ref = stretches_.front();
            Stretch& current = *current_ref;
            queue_.wait_for(current, state_);
            note(current);
            if (current.record.reached_input_end || state_.error != Error::none) {
                write(current_ref, index, current.record.end);
                break;
            }
            Stretch& next = *stretches_[1];
            queue_.wait_for(next, state_);
            note(next);
            const std::uint64_t join = find_join(current, next, from);
            if (join != 0) {
                ++options_.stats.joins;
                const std::uint64_t covered = join - pending_at(current, join);
                write(current_ref, index, covered);
                index = symbol_at(next, covered);
                from = join;
                stretches_.pop_front();
            } else {
                // The parses never met: the entry's parse goes on from its last state in this
                // stretch, to where the next stretch would have stopped.
                ++options_.stats.carried_on;
                const std::uint64_t last = last_joinable(current, from);
                write(current_ref, index, last - pending_at(current, last));
                auto again = make_stretch(last, pending_at(current, last) != 0, next.record.stop);
                parse_aside(state_, level_, *again);
                note(*again);
                again->done = true;
                stretches_.pop_front();
                stretches_.front() = std::move(again);
                index = 0;
                from = last;
            }
            input_.drop_before(output_.position() > kKeptInput ? output_.position() - kKeptInput
                                                               : 0);
            fill();
        }
        return output_.finish();
    }

private:
    // Creates stretches up to `ahead_` beyond the current one.
    void fill() {
        while (!last_made_ && stretches_.size() < ahead_) {
            const std::uint64_t start = next_start_;
            const std::uint64_t size = options_.stretch_bytes;
            input_.read_to(start + 2 * size + options_.overlap_bytes + kStopMargin + kEndGuard);
            std::uint64_t stop = start + size + options_.overlap_bytes;
            if (input_.ended() && stop + kStopMargin + kEndGuard >= input_.total()) {
                stop = input_.total();
                last_made_ = true;
            }
            stretches_.push_back(make_stretch(start, false, stop));
            queue_.push(stretches_.back().get());
            next_start_ = start + size;
        }
    }

    std::shared_ptr<Stretch> make_stretch(std::uint64_t start, bool literal_pending,
                                          std::uint64_t stop) {
        auto stretch = std::make_shared<Stretch>();
        stretch->literal_pending = literal_pending;
        stretch->record.start = start;
        stretch->record.stop = stop;
        // Joins are looked for within the overlap at either end, and a parse carried on from
        // its last state starts there too.
        stretch->record.make_room(options_.overlap_bytes + 2 * kMaxMatch);
        ChunkReader& in = stretch->input;
        in.next = window_base_at(start);
        in.end = stop >= input_.total() ? input_.total() : stop + kStopMargin;
        in.chunks = input_.span(in.next, in.end, in.first);
        return stretch;
    }

    void note(const Stretch& stretch) {
        if (stretch.error != Error::none) {
            state_.error = stretch.error;
        }
    }

    static std::uint8_t state_at(const Stretch& stretch, std::uint64_t pos) {
        return stretch.record.state_at(pos);
    }

    static std::uint64_t pending_at(const Stretch& stretch, std::uint64_t pos) {
        return state_at(stretch, pos) == kJoinLiteralPending ? 1 : 0;
    }

    // Positions from which the current stretch's state is the entry's: it joined at `from`, and
    // it stops recording where it stopped. Joins stay clear of the input's end.
    std::uint64_t join_limit(const Stretch& current) const {
        const std::uint64_t total = input_.total();
        const std::uint64_t guard = total > kEndGuard ? total - kEndGuard : 0;
        return std::min(current.record.end, guard);
    }

    // The first position, at or after `from`, where both parses stopped in the same state with
    // no match held; 0 for none.
    std::uint64_t find_join(const Stretch& current, const Stretch& next, std::uint64_t from) const {
        const std::uint64_t limit = std::min(join_limit(current), next.record.end);
        for (std::uint64_t pos = std::max(from, next.record.start); pos < limit; ++pos) {
            const std::uint8_t here = state_at(current, pos);
            if (here != kNoJoin && here == state_at(next, pos)) {
                return pos;
            }
        }
        return 0;
    }

    std::uint64_t last_joinable(const Stretch& current, std::uint64_t from) const {
        for (std::uint64_t pos = join_limit(current); pos > from; --pos) {
            if (state_at(current, pos - 1) != kNoJoin) {
                return pos - 1;
            }
        }
        return from;
    }

    // The index of the symbol of `stretch` that starts at `covered`.
    std::size_t symbol_at(const Stretch& stretch, std::uint64_t covered) {
        SymbolCursor at(stretch.record);
        at.move_to_position(covered, stretch.record.symbol_count);
        if (at.position() != covered) {
            state_.error = Error::bad_match; // a join between two symbols: cannot happen
        }
        return at.index();
    }

    // Hands the symbols of `stretch` from `index` on to the blocks, up to input position `to`.
    void write(const StretchRef& stretch, std::size_t index, std::uint64_t to) {
        output_.write(stretch, index, to);
        if (output_.position() != to && state_.error == Error::none) {
            state_.error = Error::bad_match;
        }
    }

    CompressorState& state_;
    const int level_;
    StretchOptions& options_;
    InputChunks& input_;
    BlockWriter output_;
    // Stretches made ahead of the one being written: one per thread and two more, so that a
    // helper finds the next one waiting while the calling thread writes; a few more while the
    // threads are few, where memory is no concern.
    const std::size_t ahead_;
    std::deque<std::shared_ptr<Stretch>> stretches_;
    std::uint64_t next_start_ = 0;
    bool last_made_ = false;
    // Last: its threads are joined before the stretches and blocks they may be working on go.
    StretchQueue queue_;
};

} // namespace

Result compress_in_stretches(CompressorState& state, int level, const Source& source,
                             const Sink& sink, unsigned helpers, StretchOptions& options,
                             const ThreadLender* lender) {
    if (helpers == 0 || level < kFirstLazyLevel || level > kMaxLevel ||
        options.stretch_bytes < kMinStretchBytes || options.overlap_bytes == 0) {
        const Result result = compress(state, level, source, sink);
        if (source.reached != nullptr) {
            source.reached(source.context, ~std::uint64_t{0}); // it read to the end
        }
        return result;
    }
    // Smaller inputs are compressed by the entry's own loop.
    const std::uint64_t parallel_bytes = 2 * std::uint64_t{options.stretch_bytes};
    InputChunks input(source, options.stretch_bytes);
    input.read_to(parallel_bytes);
    if (input.read_end() < parallel_bytes) {
        Replay replay{input};
        return compress(state, level, {&Replay::read, &replay}, sink);
    }
    start_stream(state, level, sink);
    std::uint32_t size = 0;
    {
        ParallelRun run(state, level, input, helpers, options, lender);
        size = run.run();
    }
    input.reached(~std::uint64_t{0}); // the last read, which found the end
    // The next entry finds the tables as after an exception: cleared before use.
    new_window(state.win);
    return {size, state.error};
}

} // namespace zip::deflate
