#pragma once
// Which of the program's modes a start runs, from its options and the user's language.
#include "app/command_line_parser.h"

#include <cstdint>

enum class RunMode {
    HelpRequest, // "h" or "?": show the usage text, collect nothing
    ConsoleRun,  // "game": a windowless collection
    DialogMode,  // neither: the collector dialog
};

enum class DialogLanguage { Korean, English };

// The first rule that applies decides: "h", then "?", then the absence of "game" (dialog mode);
// otherwise a console run, even when "game" has an empty value.
RunMode ChooseRunMode(const Utility::CCommandLineParser& options);

// Korean only for the language identifier 1042 exactly; every other one, other Korean
// sublanguages included, gets the English dialog.
DialogLanguage ChooseDialogLanguage(std::uint16_t uiLanguage);
