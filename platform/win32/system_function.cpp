#include "platform/win32/system_function.h"

#include "platform/system_error.h"
#include "platform/text/text.h"

#include <string>

namespace platform::win32 {
namespace {

// `dll` from the system folder. LOAD_LIBRARY_SEARCH_SYSTEM32 says so directly, and also keeps what
// the DLL imports to the system folder; a Windows 7 without its 2011 loader update does not know
// the flag and refuses it as a bad parameter, and there the DLL is named by its full path.
HMODULE LoadFromSystemFolder(const wchar_t* dll) {
    const HMODULE loaded = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (loaded != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER) {
        return loaded;
    }
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    const std::wstring path = std::wstring(folder, length) + L"\\" + dll;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Standard error as a console or as a redirected file (UTF-8); false where there is neither. The
// console topic's writer sits above this library, which every topic links.
bool WriteToStandardError(const std::u16string& message) {
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    if (errors == nullptr || errors == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    if (::WriteConsoleW(errors, reinterpret_cast<const wchar_t*>(message.data()),
                        static_cast<DWORD>(message.size()), &written, nullptr)) {
        return true;
    }
    const std::string bytes = ToUtf8(message);
    return ::WriteFile(errors, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
           0;
}

[[noreturn]] void EndForMissing(const wchar_t* dll, const char* function, DWORD error) {
    const std::u16string message = u"kestro: cannot run: " + Widen(function) +
                                   u" of the system's " + reinterpret_cast<const char16_t*>(dll) +
                                   u" cannot be used: " + SystemErrorText(error) + u"\r\n";
    if (!WriteToStandardError(message)) {
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(message.c_str()), L"Kestro",
                      MB_OK | MB_ICONERROR);
    }
    ::ExitProcess(error != 0 ? error : ERROR_PROC_NOT_FOUND);
}

} // namespace

FARPROC SystemFunctionAddress(const wchar_t* dll, const char* function) {
    const HMODULE module = LoadFromSystemFolder(dll);
    if (module == nullptr) {
        EndForMissing(dll, function, ::GetLastError());
    }
    const FARPROC found = ::GetProcAddress(module, function);
    if (found == nullptr) {
        EndForMissing(dll, function, ::GetLastError());
    }
    return found;
}

} // namespace platform::win32
