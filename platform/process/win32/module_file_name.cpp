#include "platform/process/module_file_name.h"

#include "platform/paths/path_buffer.h"

#include <windows.h>

namespace platform {

std::u16string ModuleFileName() {
    wchar_t buffer[kMaxPath] = {};
    ::GetModuleFileNameW(nullptr, buffer, kMaxPath);
    // On a cut path Windows XP leaves the buffer unterminated; the last unit is always ours.
    buffer[kMaxPath - 1] = L'\0';
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace platform
