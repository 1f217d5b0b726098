// A DLL planted beside a program under the name of a system DLL: when anything loads it, it leaves
// "NAME.planted-dll-ran" in the current folder (NAME its own file name), so a test sees which
// plant ran. It exports nothing; a program that loaded it in place of the real DLL would fail
// later, but by then the planted code has already run, which is the harm.
#include <windows.h>

#include <string>

namespace {

void LeaveMark(HINSTANCE self) {
    wchar_t path[MAX_PATH] = {};
    if (::GetModuleFileNameW(self, path, MAX_PATH) == 0) {
        return;
    }
    std::wstring name = path;
    name = name.substr(name.find_last_of(L'\\') + 1) + L".planted-dll-ran";
    const HANDLE mark =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE) {
        ::CloseHandle(mark);
    }
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMark(self);
    }
    return TRUE;
}
