#pragma once
// The collector dialogs' log list box, shared by both dialogs and their commands.
#include <string>
#include <string_view>

#include "errors/exception.h"
#include "gui/wnd.h"

namespace ui {

void ClearLog(CListBox& log);
// The list box's answer (the new index, or an error) tells the user nothing, so it is not kept.
void AddLogLine(CListBox& log, std::u16string_view line);

// An exception as one log line: its kind name, ": ", then its message when it has one.
std::u16string FormatExceptionForLog(const Exception& exception);

// How a command that caught an exception reports: the exception's line, then its own line.
void LogFailure(CListBox& log, const Exception& exception, const char16_t* failureLine);

} // namespace ui
