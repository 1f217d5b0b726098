#include "ui/collector_log.h"

#include <string>

#include "platform/ansi_text.h"

namespace ui {

void ClearLog(CListBox& log) {
    log.ResetContent();
}

void AddLogLine(CListBox& log, std::u16string_view line) {
    log.AddString(CString(line));
}

std::u16string FormatExceptionForLog(const Exception& exception) {
    const std::string name = std::string(exception.name()) + ": ";
    std::u16string line = platform::AnsiToUtf16(name);
    if (!exception.message().empty()) {
        line += exception.message();
    }
    return line;
}

void LogFailure(CListBox& log, const Exception& exception, const char16_t* failureLine) {
    AddLogLine(log, FormatExceptionForLog(exception));
    AddLogLine(log, failureLine);
}

} // namespace ui
