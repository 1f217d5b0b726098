#include "ui/collector_log.h"

#include <string>

#include "platform/text/ansi_text.h"
#include "platform/text/one_line.h"

namespace ui {

// Every line reaches the list box here. A name or path in it that holds a line break would
// otherwise show as two lines, or pass for one of ours.
void ListBoxLog::AddLine(std::u16string_view line) {
    list_.AddString(CString(platform::OneLine(line)));
}

void ClearLog(CListBox& log) {
    log.ResetContent();
}

void AddLogLine(CListBox& log, std::u16string_view line) {
    ListBoxLog sink(log);
    sink.AddLine(line);
}

void AddLogLine(LogSink& log, std::u16string_view line) {
    log.AddLine(line);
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
    ListBoxLog sink(log);
    LogFailure(sink, exception, failureLine);
}

void LogFailure(LogSink& log, const Exception& exception, const char16_t* failureLine) {
    AddLogLine(log, FormatExceptionForLog(exception));
    AddLogLine(log, failureLine);
}

} // namespace ui
