// The process's first instructions, before the runtime's start-up: DLLs are found in the system
// folder only.
//
// The program runs elevated and is often started from a folder anyone can drop files into (the
// browser's downloads). Without this, a DLL that Windows or a system DLL loads by name later on
// (the shell's helpers, the theme engine) would be looked for in the program's own folder first,
// and a file planted there under that name would run with administrator rights. The runtime's
// start-up and the global application object run after this, so nothing they load is looked for
// anywhere else either. The DLLs the program imports directly are loaded before any code of its
// own runs: they are Windows' known DLLs; the shell's are not imported at all but loaded from
// the system folder at their first use (platform/win32/system_function.h).
//
// Nothing here may depend on the runtime: it has not started yet.
#include <windows.h>

extern "C" int WinMainCRTStartup();

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

void KeepDllSearchToSystemFolder() {
    // An unpatched Windows 7 lacks SetDefaultDllDirectories, so it is looked up, never imported:
    // an import the loader cannot find would stop the program from starting at all.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetDefaultDllDirectories")
                                            : nullptr;
    SetDefaultDllDirectoriesFunction setDefaultDllDirectories = nullptr;
    static_assert(sizeof(found) == sizeof(setDefaultDllDirectories), "a function pointer");
    CopyMemory(&setDefaultDllDirectories, &found, sizeof(found));
    if (setDefaultDllDirectories != nullptr &&
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return;
    }
    // The best that is left: at least the current folder is no longer searched.
    SetDllDirectoryW(L"");
}

} // namespace

// The executable's entry point (the linker's -e). The stack alignment the system hands over is
// the one the runtime's own entry point copes with, so it is realigned here as well.
extern "C" __attribute__((force_align_arg_pointer)) int KestroProcessStart() {
    KeepDllSearchToSystemFolder();
    return WinMainCRTStartup();
}
