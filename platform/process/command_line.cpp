/*
 * Builds one command line from separate arguments and finds where the options in such a line
 * begin. JoinCommandLine quotes the program path whole but, in the other arguments, only the value
 * after the first colon.
 */
#include "platform/process/command_line.h"

namespace platform {
namespace {

constexpr char16_t kQuote = u'"';

bool HoldsSeparator(const std::u16string& text) {
    return text.find_first_of(u"-/ ") != std::u16string::npos;
}

bool HoldsQuote(const std::u16string& text) {
    return text.find(kQuote) != std::u16string::npos;
}

std::u16string Quoted(const std::u16string& text) {
    return kQuote + text + kQuote;
}

std::u16string ProgramToken(const std::u16string& path) {
    // A quoted token cannot hold a quote; such a path is left as it stands.
    return HoldsQuote(path) ? path : Quoted(path);
}

// The option's name stays outside the quotes: -o:a b becomes -o:"a b", while -o:ab stays as it is,
// as does a value that already holds a quote.
std::u16string OptionToken(const std::u16string& argument) {
    const auto colon = argument.find(u':');
    if (colon == std::u16string::npos) {
        return argument;
    }
    const std::u16string value = argument.substr(colon + 1);
    if (!HoldsSeparator(value) || HoldsQuote(value)) {
        return argument;
    }
    return argument.substr(0, colon + 1) + Quoted(value);
}

} // namespace

std::u16string_view ArgumentsAfterProgramPath(std::u16string_view commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine[0] == kQuote) {
        end = commandLine.find(kQuote, 1);
        // A quote that is never closed takes the whole line, leaving no arguments.
        end = end == std::u16string_view::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find_first_of(u" \t");
        end = end == std::u16string_view::npos ? commandLine.size() : end;
    }
    return commandLine.substr(end);
}

std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments) {
    std::u16string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].empty()) {
            continue;
        }
        // Tests the text rather than i, so a dropped first argument leaves no leading space.
        if (!text.empty()) {
            text += u' ';
        }
        // Only index 0 is the program path; when it is empty, the next argument is still treated
        // as an option.
        text += i == 0 ? ProgramToken(arguments[i]) : OptionToken(arguments[i]);
    }
    return text;
}

} // namespace platform
