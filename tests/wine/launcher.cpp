// Runs the rest of its own command line as a program, waits for it, and prints that program's
// exit code as one decimal line (all 32 bits; Wine hands a Linux shell only the low 8). Its own
// exit code is 0 when the program ran, 2 when it could not be started.
//   launcher.exe kestro.exe -game:TKT      prints e.g. 1001
// When the environment variable KESTRO_COMMAND_LINE is set, that text is run exactly as written
// instead: Wine re-quotes arguments that come from a Linux shell, and how an option's value is
// quoted is part of what the end-to-end tests exercise.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line after the first token, which is the launcher's own path.
wchar_t* RestOfCommandLine() {
    wchar_t* text = ::GetCommandLineW();
    if (*text == L'"') {
        ++text;
        while (*text != L'\0' && *text != L'"') {
            ++text;
        }
        if (*text == L'"') {
            ++text;
        }
    } else {
        while (*text != L'\0' && *text != L' ' && *text != L'\t') {
            ++text;
        }
    }
    while (*text == L' ' || *text == L'\t') {
        ++text;
    }
    return text;
}

} // namespace

// The exact command line from the environment, or empty when none is given there.
std::wstring CommandLineFromEnvironment() {
    const DWORD needed = ::GetEnvironmentVariableW(L"KESTRO_COMMAND_LINE", nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring text(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"KESTRO_COMMAND_LINE", &text[0], needed);
    text.resize(length < needed ? length : 0);
    return text;
}

int wmain() {
    std::wstring fromEnvironment = CommandLineFromEnvironment();
    wchar_t* command = fromEnvironment.empty() ? RestOfCommandLine() : &fromEnvironment[0];
    if (*command == L'\0') {
        std::fputs("usage: launcher.exe program [arguments...]\n", stderr);
        return 2;
    }
    // The program writes to the launcher's own standard handles, GUI program or not.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "launcher: cannot start the program (error %lu)\n",
                     static_cast<unsigned long>(::GetLastError()));
        return 2;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::fflush(stderr);
    std::printf("%lu\n", static_cast<unsigned long>(code));
    return 0;
}
