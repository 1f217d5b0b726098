/*
 * Passes the path to ShellExecuteW without conversion, as wchar_t is 16 bits wide on Windows.
 */
#include "platform/shell/shell_open.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

void SystemShellOpen(const std::u16string& path) {
    ::ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(path.c_str()), nullptr,
                    nullptr, SW_SHOW);
}

} // namespace platform
