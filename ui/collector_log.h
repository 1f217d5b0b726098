#pragma once
// The collector dialogs' log list box, shared by both dialogs and their commands.
#include <string>
#include <string_view>

#include "errors/exception.h"
#include "gui/wnd.h"

namespace ui {

// Where a command writes its log lines: the list box itself, or, for a command that runs off the
// dialog's thread, a queue that carries them to the list box.
class LogSink {
public:
    virtual void AddLine(std::u16string_view line) = 0;

protected:
    ~LogSink() = default;
};

// Writes straight into the list box, on the dialog's thread, each line as one line: control
// characters in it are shown escaped (platform::OneLine).
class ListBoxLog final : public LogSink {
public:
    explicit ListBoxLog(CListBox& list) : list_(list) {}
    void AddLine(std::u16string_view line) override;

private:
    CListBox& list_;
};

void ClearLog(CListBox& log);
// The list box's answer (the new index, or an error) tells the user nothing, so it is not kept.
void AddLogLine(CListBox& log, std::u16string_view line);
void AddLogLine(LogSink& log, std::u16string_view line);

// An exception as one log line: its kind name, ": ", then its message when it has one.
std::u16string FormatExceptionForLog(const Exception& exception);

// How a command that caught an exception reports: the exception's line, then its own line.
void LogFailure(CListBox& log, const Exception& exception, const char16_t* failureLine);
void LogFailure(LogSink& log, const Exception& exception, const char16_t* failureLine);

} // namespace ui
