#pragma once
// Splits a command-line text into a table of option names and values.
//
// A name follows any run of switch characters (hyphen, slash, space) and ends at a colon or at
// the next of them; a colon gives the name a value, which ends at the next switch character
// unless it is quoted. Names are stored lower-cased; a name given again keeps its entry, and a
// later value replaces the earlier one. Nothing in the text is an error: whatever it holds gives
// some table.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Utility {

class CCommandLineParser {
public:
    using OptionTable = std::map<std::u16string, std::u16string>;

    CCommandLineParser();
    explicit CCommandLineParser(const std::u16string& commandLine);
    virtual ~CCommandLineParser();

    // Replaces the table with the options of `commandLine`.
    void Parse(const std::u16string& commandLine);

    // The value of the option `name` (compared without regard to ASCII case), which may be
    // empty; nothing when the option was not given.
    std::optional<std::u16string> FindOption(std::u16string_view name) const;

    const std::u16string& CommandLine() const { return m_strCommandLine; }
    const OptionTable& Options() const { return m_options; }

private:
    std::u16string Normalised(std::u16string_view name) const;

    std::u16string m_strCommandLine;
    OptionTable m_options;
    bool m_bCaseSensitive = false;
};

} // namespace Utility
