#pragma once
// What the two entry points of deflate.h share (compress.cpp): the set-up of an entry's stream.
#include "zip/deflate/deflate_internal.h"

namespace zip::deflate {

// Readies the state to write one stream at `level` into `sink`: the error slot cleared, the bit
// writer bound to the sink, the block tally reset. The input and the window are each entry
// point's own: compress() reads through the window's life cycle, the threaded parse through its
// stretches.
void start_stream(CompressorState& state, int level, const Sink& sink);

} // namespace zip::deflate
