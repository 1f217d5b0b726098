// Runs the command line held in the environment variable KESTRO_COMMAND_LINE, exactly as written,
// waits for it and prints its exit code in full: a shell that starts a Windows program under Wine
// sees only the code's low 8 bits, which cannot tell 1001 from 233. The command line travels in
// the environment because Wine would re-quote it if it came as arguments, and the quoting of
// the program's options is part of what the tests exercise.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    wchar_t text[32768] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"KESTRO_COMMAND_LINE", text, 32768);
    if (length == 0 || length >= 32768) {
        std::fprintf(stderr, "usage: KESTRO_COMMAND_LINE='PROGRAM ARGUMENTS' exit_code_launcher\n");
        return 2;
    }
    std::wstring command(text, length);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "exit_code_launcher: cannot start the program (error %lu)\n",
                     ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL known = ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (!known) {
        std::fprintf(stderr, "exit_code_launcher: the exit code cannot be read\n");
        return 2;
    }
    std::printf("exit code: %lu\n", code);
    return 0;
}
