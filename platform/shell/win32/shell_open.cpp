#include "platform/shell/shell_open.h"

#include "platform/win32/system_function.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

void SystemShellOpen(const std::u16string& path) {
    static const auto shellExecute =
        win32::SystemFunction<decltype(::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    shellExecute(nullptr, L"open", reinterpret_cast<const wchar_t*>(path.c_str()), nullptr, nullptr,
                 SW_SHOW);
}

} // namespace platform
