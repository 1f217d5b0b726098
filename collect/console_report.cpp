/*
 * Composes the text of a console run's messages and leaves the writing to the caller. The three
 * line builders start from the same prefix and pass the finished text through platform::OneLine,
 * adding the newline only afterwards, since OneLine would escape it like any other control
 * character.
 */
#include "collect/console_report.h"

#include "platform/system_error.h"
#include "platform/text/decimal.h"
#include "platform/text/one_line.h"

namespace collect {
namespace {

using platform::Decimal;

// An empty code drops its colon too, so the line never reads "kestro: : ".
std::u16string Prefix(std::u16string_view gameCode) {
    std::u16string prefix = u"kestro: ";
    if (!gameCode.empty()) {
        prefix += gameCode;
        prefix += u": ";
    }
    return prefix;
}

} // namespace

std::u16string Quoted(std::u16string_view text) {
    return u"\"" + std::u16string(text) + u"\"";
}

std::u16string WithReason(std::u16string what, std::uint32_t systemError) {
    const std::u16string reason = platform::SystemErrorText(systemError);
    // Without a system text `what` comes back unchanged, with no dangling colon.
    if (!reason.empty()) {
        what += u": ";
        what += reason;
    }
    return what;
}

std::u16string FailureLine(std::u16string_view gameCode, std::u16string_view what,
                           std::int32_t exitCode) {
    // Exit codes of a console run are never negative.
    const std::u16string code = Decimal(static_cast<std::uint32_t>(exitCode));
    // With an empty code, "no game code given" and 1001 become "kestro: no game code given
    // (1001)".
    return platform::OneLine(Prefix(gameCode) + std::u16string(what) + u" (" + code + u")") + u"\n";
}

std::u16string NoticeLine(std::u16string_view gameCode, std::u16string_view what) {
    return platform::OneLine(Prefix(gameCode) + std::u16string(what)) + u"\n";
}

std::u16string SuccessLine(std::u16string_view gameCode, std::u16string_view archive,
                           std::size_t logCount) {
    // Only a count of 1 takes the singular; 0 gives "with 0 logs".
    return platform::OneLine(Prefix(gameCode) + u"wrote " + Quoted(archive) + u" with " +
                             Decimal(logCount) + (logCount == 1 ? u" log" : u" logs")) +
           u"\n";
}

} // namespace collect
