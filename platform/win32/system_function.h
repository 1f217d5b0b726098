#pragma once
// Functions of the shell's DLLs, reached the same way in every Windows build.
//
// SHELL32 and SHLWAPI are not Windows' known DLLs, and they import much that is not either. The
// program therefore never imports them the usual way (which would load them, and what they load,
// before its own code keeps DLL search to the system folder): each is loaded from the system
// folder at the first use of one of its functions, and the function is looked up by name once.
// Windows' own headers still declare what is called, so a call is type-checked as before.
#include <windows.h>

namespace platform::win32 {

// The address of `function` in `dll`, a DLL of the system folder, loaded from there once and
// kept for the life of the process. Where the DLL or the function is missing (a damaged system),
// the program cannot do its job: it says which one and why, on standard error where it has one
// and otherwise in a message box, and ends with that error code.
FARPROC SystemFunctionAddress(const wchar_t* dll, const char* function);

// The same address as the function type Windows' header declares it with, for example
// `SystemFunction<decltype(::PathAppendW)>(L"shlwapi.dll", "PathAppendW")`.
template <typename Function> Function* SystemFunction(const wchar_t* dll, const char* function) {
    const FARPROC found = SystemFunctionAddress(dll, function);
    Function* typed = nullptr;
    // A FARPROC is not the function's type; its bits are. Copied, not cast: a cast between
    // function types is what the compiler rightly warns about.
    static_assert(sizeof(found) == sizeof(typed), "a function pointer");
    CopyMemory(&typed, &found, sizeof(found));
    return typed;
}

} // namespace platform::win32
