// Sets, removes and looks for a game's key in the registry of the Wine prefix, for the tests that
// run kestro.exe. Every operation reaches the key as RegistryKey does: RegCreateKeyExW below
// HKEY_LOCAL_MACHINE, the same path, the same access, no registry view flag. Built for the same
// architecture as the program, it therefore lands exactly where that program reads, whatever the
// system (or Wine) makes of a path holding WOW6432Node.
//   wine_registry set KEY NAME sz TEXT
//   wine_registry set KEY NAME dword NUMBER
//   wine_registry delete KEY     the key and everything below it; a missing key is no error
//   wine_registry exists KEY     prints yes or no and leaves the key as it was
// Exits with 0 when done, 1 when a registry call failed (the call, the key and the system's reason
// go to standard error), 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// RegistryKey opens a key for reading, setting values and creating subkeys (0x2001F).
constexpr REGSAM kProgramAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
static_assert(kProgramAccess == 0x2001F, "the access RegistryKey creates a key with");

class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle != nullptr)
            ::RegCloseKey(handle);
    }
    HKEY handle = nullptr;
};

bool Report(const wchar_t* action, const std::wstring& path, LONG status) {
    wchar_t reason[512] = L"";
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(status), 0, reason, 512, nullptr);
    for (wchar_t* end = reason + std::wcslen(reason); end > reason && end[-1] <= L' ';)
        *--end = L'\0';
    std::fwprintf(stderr,
                  L"wine_registry: cannot %ls \"HKEY_LOCAL_MACHINE\\%ls\": %ls (error %ld)\n",
                  action, path.c_str(), reason, status);
    return false;
}

// Opens the key as the program does, creating it when it is missing.
bool CreateAsProgram(const std::wstring& path, Key& key, DWORD* disposition = nullptr) {
    const LONG status =
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          kProgramAccess, nullptr, &key.handle, disposition);
    return status == ERROR_SUCCESS || Report(L"create the key", path, status);
}

// Through the parent, opened as the program opens the key itself, so that the name is looked up
// where the program's key lies.
bool Delete(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || slash == 0 || slash + 1 == path.size()) {
        std::fwprintf(stderr, L"wine_registry: will not delete \"%ls\": not a key below another\n",
                      path.c_str());
        return false;
    }
    Key parent;
    if (!CreateAsProgram(path.substr(0, slash), parent))
        return false;
    const LONG status = ::RegDeleteTreeW(parent.handle, path.c_str() + slash + 1);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ||
           Report(L"delete the key", path, status);
}

bool Set(const std::wstring& path, const wchar_t* name, const wchar_t* type, const wchar_t* text) {
    Key key;
    if (!CreateAsProgram(path, key))
        return false;
    LONG status = ERROR_SUCCESS;
    if (std::wcscmp(type, L"sz") == 0) {
        const auto bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
        status = ::RegSetValueExW(key.handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  bytes);
    } else if (std::wcscmp(type, L"dword") == 0) {
        const DWORD number = std::wcstoul(text, nullptr, 10);
        status = ::RegSetValueExW(key.handle, name, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&number), sizeof number);
    } else {
        std::fwprintf(stderr, L"wine_registry: unknown value type \"%ls\" (sz or dword)\n", type);
        return false;
    }
    return status == ERROR_SUCCESS || Report(L"set a value of the key", path, status);
}

// Asks exactly what the program would find: a key it opens, or one it has to create. A key made
// by the question is removed again.
bool Exists(const std::wstring& path) {
    DWORD disposition = 0;
    {
        Key key;
        if (!CreateAsProgram(path, key, &disposition))
            return false;
    }
    if (disposition == REG_CREATED_NEW_KEY && !Delete(path))
        return false;
    std::puts(disposition == REG_OPENED_EXISTING_KEY ? "yes" : "no");
    return true;
}

int Usage() {
    std::fputs("usage: wine_registry set KEY NAME sz|dword VALUE | delete KEY | exists KEY\n",
               stderr);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return Usage();
    const std::wstring command = argv[1];
    const std::wstring path = argv[2];
    bool done = false;
    if (command == L"set" && argc == 6)
        done = Set(path, argv[3], argv[4], argv[5]);
    else if (command == L"delete" && argc == 3)
        done = Delete(path);
    else if (command == L"exists" && argc == 3)
        done = Exists(path);
    else
        return Usage();
    std::fflush(stdout);
    return done ? 0 : 1;
}
