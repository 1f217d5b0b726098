#include "app/command_line_parser.h"

#include "platform/text/ascii_case.h"

namespace Utility {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kValueMarker = u':';
constexpr std::size_t kNone = std::u16string::npos;
constexpr std::u16string_view kSeparators = u"-/ ";

bool IsSeparator(char16_t unit) {
    return kSeparators.find(unit) != std::u16string_view::npos;
}

// First position at or after `from` whose unit `accept` takes, or kNone.
template <typename Predicate>
std::size_t SearchFrom(const std::u16string& text, std::size_t from, Predicate accept) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (accept(text[i])) {
            return i;
        }
    }
    return kNone;
}

// A token that starts at `start`: up to the closing quote when it opens with one, otherwise up
// to the first unit `ends` takes. `end` is the position of that quote or unit, kNone when the
// token runs to the end of the text.
struct Token {
    std::u16string text;
    std::size_t end;
};

template <typename Predicate>
Token ReadToken(const std::u16string& text, std::size_t start, Predicate ends) {
    if (text[start] == kQuote) {
        const std::size_t close = text.find(kQuote, start + 1);
        const std::size_t length = close == kNone ? kNone : close - start - 1;
        return {text.substr(start + 1, length), close};
    }
    const std::size_t end = SearchFrom(text, start, ends);
    return {text.substr(start, end == kNone ? kNone : end - start), end};
}

} // namespace

CCommandLineParser::CCommandLineParser() = default;

CCommandLineParser::CCommandLineParser(const std::u16string& commandLine) {
    Parse(commandLine);
}

CCommandLineParser::~CCommandLineParser() {
    m_options.clear();
}

std::u16string CCommandLineParser::Normalised(std::u16string_view name) const {
    return m_bCaseSensitive ? std::u16string(name) : platform::AsciiLowerCased(name);
}

void CCommandLineParser::Parse(const std::u16string& commandLine) {
    m_strCommandLine = commandLine;
    m_options.clear();
    const std::u16string& text = m_strCommandLine;
    OptionTable::iterator lastEntry = m_options.end();
    std::size_t i = text.empty() ? kNone : 0;
    while (i != kNone) {
        const Token name = ReadToken(
            text, i, [](char16_t unit) { return unit == kValueMarker || IsSeparator(unit); });
        if (!name.text.empty()) {
            lastEntry = m_options.try_emplace(Normalised(name.text)).first;
        }
        if (name.end == kNone) {
            return;
        }
        // Quotes and spaces may stand between a name and its colon.
        const std::size_t k = SearchFrom(
            text, name.end, [](char16_t unit) { return unit != kQuote && unit != u' '; });
        if (k == kNone) {
            return;
        }
        std::size_t m = k;
        if (text[k] == kValueMarker) {
            if (k + 1 == text.size()) {
                return;
            }
            const Token value = ReadToken(text, k + 1, IsSeparator);
            if (lastEntry != m_options.end()) {
                lastEntry->second = value.text;
            }
            if (value.end == kNone) {
                return;
            }
            m = SearchFrom(text, value.end, [](char16_t unit) { return unit != kQuote; });
            if (m == kNone) {
                return;
            }
        }
        i = SearchFrom(text, m, [](char16_t unit) { return !IsSeparator(unit); });
    }
}

std::optional<std::u16string> CCommandLineParser::FindOption(std::u16string_view name) const {
    const auto entry = m_options.find(Normalised(name));
    if (entry == m_options.end()) {
        return std::nullopt;
    }
    return entry->second;
}

} // namespace Utility
