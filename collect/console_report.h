#pragma once
// The one line a console run leaves on standard error, so that a person at a prompt learns what
// happened without looking the exit code up.
#include <cstdint>
#include <string>

namespace collect {

// `"text"`: paths are quoted so that spaces and an empty path show.
std::u16string Quoted(std::u16string_view text);

// `what`, then ": " and the system's text for `systemError` when there is one.
std::u16string WithReason(std::u16string what, std::uint32_t systemError);

// Each line is one line whatever the names and paths in it hold: their control characters are
// shown escaped (platform::OneLine).
//
// "kestro: CODE: what (exit code)", or "kestro: what (exit code)" when no game code was given.
std::u16string FailureLine(std::u16string_view gameCode, std::u16string_view what,
                           std::int32_t exitCode);

// "kestro: CODE: what": a note before the run, which goes on.
std::u16string NoticeLine(std::u16string_view gameCode, std::u16string_view what);
// "kestro: CODE: wrote "archive" with N logs".
std::u16string SuccessLine(std::u16string_view gameCode, std::u16string_view archive,
                           std::size_t logCount);

} // namespace collect
