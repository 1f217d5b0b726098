#pragma once
// The text a help request shows: the program's title, how to call it and the console game codes.
#include <string>
#include <string_view>

// The usage text for the running executable, named by its own file name.
std::u16string BuildUsageText();

// The usage text for an executable with the file name `programName` (no folder).
std::u16string ComposeUsageText(std::u16string_view programName);
