// Fuzz target for the command-line tokeniser and the POSIX command-line rebuild.
//
// The input is read as UTF-16LE code units. On any text the parser must not fail and must give a
// table of non-empty, lower-cased names whose values FindOption returns. Split at NUL units into
// arguments, the text also checks the rebuild: when every argument is a well-formed option, the
// joined and parsed table must hold exactly what each argument said.
#include "app/command_line_parser.h"
#include "platform/process/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Table = Utility::CCommandLineParser::OptionTable;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsSeparator(char16_t unit) {
    return unit == u'-' || unit == u'/' || unit == u' ';
}

std::u16string Lower(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return text;
}

void CheckAnyText(const std::u16string& text) {
    Utility::CCommandLineParser parser(text);
    Require(parser.CommandLine() == text);
    const std::u16string lowerText = Lower(text);
    for (const auto& [name, value] : parser.Options()) {
        Require(!name.empty());
        Require(Lower(name) == name);
        Require(lowerText.find(name) != std::u16string::npos);
        Require(text.find(value) != std::u16string::npos);
        const auto found = parser.FindOption(name);
        Require(found.has_value() && *found == value);
    }
    const Table first = parser.Options();
    parser.Parse(text);
    Require(parser.Options() == first);
}

struct Option {
    std::u16string name;
    bool hasValue = false;
    std::u16string value;
};

// "[-/]*name[:value]" with a name free of separators, colons and quotes and a value free of
// quotes; anything else is not an option this check can predict.
bool ReadOption(const std::u16string& argument, Option& option) {
    std::size_t start = 0;
    while (start < argument.size() && (argument[start] == u'-' || argument[start] == u'/')) {
        ++start;
    }
    const std::size_t colon = argument.find(u':', start);
    option.name = argument.substr(start, colon == std::u16string::npos ? colon : colon - start);
    option.hasValue = colon != std::u16string::npos;
    option.value = option.hasValue ? argument.substr(colon + 1) : std::u16string();
    if (option.name.empty() || option.value.find(u'"') != std::u16string::npos) {
        return false;
    }
    for (char16_t unit : option.name) {
        if (IsSeparator(unit) || unit == u'"') {
            return false;
        }
    }
    return true;
}

// The table the options give, after the program path's own entry when `program` is not empty.
Table ExpectedTable(const std::u16string& program, const std::vector<Option>& options) {
    Table expected;
    if (!program.empty()) {
        expected.try_emplace(Lower(program));
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        std::u16string& value = expected[Lower(options[i].name)];
        // An empty value at the very end of the text leaves the earlier value in place.
        const bool last = i + 1 == options.size();
        if (options[i].hasValue && (!options[i].value.empty() || !last)) {
            value = options[i].value;
        }
    }
    return expected;
}

void CheckArguments(const std::vector<std::u16string>& arguments) {
    if (arguments.empty() || arguments[0].empty() ||
        arguments[0].find(u'"') != std::u16string::npos) {
        return;
    }
    std::vector<Option> options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].empty()) {
            continue;
        }
        Option option;
        if (!ReadOption(arguments[i], option)) {
            return;
        }
        options.push_back(option);
    }
    const Table expected = ExpectedTable(arguments[0], options);
    const std::u16string joined = platform::JoinCommandLine(arguments);
    const Utility::CCommandLineParser parser(joined);
    Require(parser.Options() == expected);
    // The program path is never options: what follows it holds exactly what the options said.
    const Utility::CCommandLineParser afterProgram(
        std::u16string(platform::ArgumentsAfterProgramPath(joined)));
    Require(afterProgram.Options() == ExpectedTable(u"", options));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    CheckAnyText(text);

    std::vector<std::u16string> arguments(1);
    for (char16_t unit : text) {
        if (unit == u'\0') {
            arguments.emplace_back();
        } else {
            arguments.back() += unit;
        }
    }
    CheckArguments(arguments);
    return 0;
}
