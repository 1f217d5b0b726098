#pragma once
// What the collector dialogs write in their log and hint box, in each dialog's language.
#include <string>

namespace ui {

struct CollectorTexts {
    const char16_t* pathLine; // "%s": the search pattern
    const char16_t* startLine;
    const char16_t* fileLine;      // "%d": the file's number, "%s": its name
    const char16_t* addFailedLine; // after the numbered line of a file not added
    const char16_t* endLine;
    const char16_t* savedLine;         // "%s": the archive path
    const char16_t* notSavedLine;      // "%s": the archive path
    const char16_t* collectFailedLine; // after the line of the exception that ended a collection
    const char16_t* openFailedLine;    // after the line of the exception that ended an open
};

extern const CollectorTexts kKoreanTexts;
extern const CollectorTexts kEnglishTexts;

// The hint boxes' texts. The English one ends with the support mailbox of the build.
std::u16string KoreanHint();
std::u16string EnglishHint();

} // namespace ui
