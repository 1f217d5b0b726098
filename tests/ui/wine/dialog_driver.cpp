// Drives the real collector dialog of kestro.exe the way a user would, from outside the program:
// starts it in dialog mode, finds its dialog window, compares the live controls with the dialog
// templates of the resource script, clicks buttons and radios with BM_CLICK and reads the log
// list box, the checks and the enabled states back. Everything it sees is printed as
// "name<TAB>value" lines in UTF-8 for wine_dialogs_test.py to judge.
//
// Usage: dialog_driver <kestro.exe> <handshake folder> <scenario: korean | english | closing>
// Before closing the dialog of the first two it creates "<handshake>\ready" and waits for
// "<handshake>\go", so that the test can take a screenshot of the dialog after the collection.
// The third closes the dialog during a long collection.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/ui/dialog_templates.h"
#include "ui/resources/resource.h"

namespace {

constexpr DWORD kWaitMilliseconds = 60000;
constexpr UINT kMessageTimeout = 60000;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

void Print(const std::string& name, const std::string& value) {
    const std::string line = name + "\t" + value + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
}

void Print(const std::string& name, const std::wstring& value) {
    Print(name, Utf8(value));
}

// WM_GETTEXT rather than GetWindowTextW, which does not ask a window of another process.
std::wstring WindowText(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                          60000, &copied);
    return std::wstring(buffer, copied < 1024 ? copied : 0);
}

std::wstring ClassName(HWND window) {
    wchar_t buffer[64] = {};
    ::GetClassNameW(window, buffer, 64);
    return buffer;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kMessageTimeout, &result);
    return static_cast<LRESULT>(result);
}

struct Search {
    DWORD process;
    HWND dialog;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process && ::IsWindowVisible(window) && ClassName(window) == L"#32770") {
        search->dialog = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForDialog(DWORD process) {
    for (DWORD waited = 0; waited < kWaitMilliseconds; waited += 100) {
        Search search{process, nullptr};
        ::EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
        if (search.dialog != nullptr) {
            return search.dialog;
        }
        ::Sleep(100);
    }
    return nullptr;
}

bool Near(LONG a, LONG b) {
    return a - b <= 1 && b - a <= 1;
}

RECT ChildRect(HWND dialog, HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ToPixels(HWND dialog, const gui::DialogTemplate& source,
              const gui::DialogControlTemplate& control) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    return RECT{::MulDiv(control.x, client.right, source.cx),
                ::MulDiv(control.y, client.bottom, source.cy),
                ::MulDiv(control.x + control.cx, client.right, source.cx),
                ::MulDiv(control.y + control.cy, client.bottom, source.cy)};
}

// The live child windows, in z-order, which is the template's order, against the template data.
void CompareWithTemplate(HWND dialog, const gui::DialogTemplate& source) {
    Print("template", std::to_string(source.id));
    Print("caption", WindowText(dialog));
    const LONG style = ::GetWindowLongW(dialog, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongW(dialog, GWL_EXSTYLE);
    Print("appwindow", (exStyle & WS_EX_APPWINDOW) != 0 ? "yes" : "no");
    Print("minimizebox", (style & WS_MINIMIZEBOX) != 0 ? "yes" : "no");
    std::size_t index = 0;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
        if (index >= source.controls.size()) {
            Print("control", "extra window " + Utf8(ClassName(child)));
            continue;
        }
        const gui::DialogControlTemplate& want = source.controls[index];
        std::string problems;
        const int id = ::GetDlgCtrlID(child);
        if (static_cast<short>(id) != want.id) {
            problems += " id " + std::to_string(id);
        }
        const std::wstring className = ClassName(child);
        if (::lstrcmpiW(className.c_str(),
                        reinterpret_cast<const wchar_t*>(want.className.c_str())) != 0) {
            problems += " class " + Utf8(className);
        }
        const DWORD childStyle = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
        const DWORD childExStyle = static_cast<DWORD>(::GetWindowLongW(child, GWL_EXSTYLE));
        // The dialog manager turns a border into a sunken edge, a list box shows its scroll bars
        // only when it has something to scroll, and a radio button keeps its tab stop only while
        // it is checked: those bits are judged apart or not at all.
        const bool radio = (want.style & 0xF) == BS_AUTORADIOBUTTON && className == L"Button";
        const DWORD kept = 0xFFFF | WS_GROUP | (radio ? 0 : WS_TABSTOP);
        if ((childStyle & kept) != (want.style & kept)) {
            char hex[64];
            std::snprintf(hex, sizeof hex, " style %08lx want %08lx",
                          static_cast<unsigned long>(childStyle & kept),
                          static_cast<unsigned long>(want.style & kept));
            problems += hex;
        }
        const bool bordered =
            (childStyle & WS_BORDER) != 0 || (childExStyle & WS_EX_CLIENTEDGE) != 0;
        if (bordered != ((want.style & WS_BORDER) != 0)) {
            problems += bordered ? " border" : " no border";
        }
        if (className != L"ListBox" && className != L"Edit" &&
            WindowText(child) != reinterpret_cast<const wchar_t*>(want.text.c_str())) {
            problems += " text " + Utf8(WindowText(child));
        }
        // The client area is the template's size in dialog units, so it gives the scale; the
        // system rounds each edge on its own, hence one pixel of leeway.
        const RECT actual = ChildRect(dialog, child);
        const RECT expected = ToPixels(dialog, source, want);
        if (!Near(actual.left, expected.left) || !Near(actual.top, expected.top) ||
            !Near(actual.right, expected.right) || !Near(actual.bottom, expected.bottom)) {
            problems += " rect " + std::to_string(actual.left) + "," + std::to_string(actual.top) +
                        "," + std::to_string(actual.right) + "," + std::to_string(actual.bottom) +
                        " want " + std::to_string(expected.left) + "," +
                        std::to_string(expected.top) + "," + std::to_string(expected.right) + "," +
                        std::to_string(expected.bottom);
        }
        Print("control", std::to_string(want.id) + (problems.empty() ? " ok" : problems));
    }
    Print("controls", std::to_string(index) + " of " + std::to_string(source.controls.size()));
}

void PrintState(HWND dialog, const std::string& when, const std::vector<int>& ids) {
    std::string checked;
    std::string disabled;
    for (int id : ids) {
        HWND item = ::GetDlgItem(dialog, id);
        if (item == nullptr) {
            continue;
        }
        if (Send(item, BM_GETCHECK) == BST_CHECKED) {
            checked += (checked.empty() ? "" : " ") + std::to_string(id);
        }
        if (!::IsWindowEnabled(item)) {
            disabled += (disabled.empty() ? "" : " ") + std::to_string(id);
        }
    }
    Print(when + ".checked", checked);
    Print(when + ".disabled", disabled);
}

void PrintLog(HWND dialog, const std::string& when) {
    HWND list = ::GetDlgItem(dialog, IDC_LIST_LOG);
    const LRESULT count = Send(list, LB_GETCOUNT);
    Print(when + ".count", std::to_string(count));
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(i));
        std::wstring line(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        const LRESULT copied =
            Send(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        line.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
        Print(when + ".line", line);
    }
}

void Click(HWND dialog, int id) {
    Send(::GetDlgItem(dialog, id), BM_CLICK);
}

// Clicks Collect and watches the run until it ends. BM_CLICK returns once the run has started on
// its own thread; until the run ends, Collect and Open game folder are disabled, the dialog answers
// messages, and the log grows. Prints what it saw under `when`.
void CollectAndWatch(HWND dialog, const std::string& when) {
    HWND collect = ::GetDlgItem(dialog, IDC_BUTTON_COLLECT);
    HWND open = ::GetDlgItem(dialog, IDC_BUTTON_OPEN_FOLDER);
    HWND list = ::GetDlgItem(dialog, IDC_LIST_LOG);
    Click(dialog, IDC_BUTTON_COLLECT);
    const bool collectDisabled = !::IsWindowEnabled(collect);
    const bool openDisabled = !::IsWindowEnabled(open);
    int answered = 0;
    int unanswered = 0;
    std::string counts; // the log's line counts seen during the run, each once
    LRESULT lastCount = -1;
    bool ended = false;
    for (DWORD waited = 0; waited < kWaitMilliseconds * 5; waited += 20) {
        if (::IsWindowEnabled(collect)) {
            ended = true;
            break;
        }
        DWORD_PTR count = 0;
        if (::SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kMessageTimeout, &count) !=
            0) {
            ++answered;
            if (static_cast<LRESULT>(count) != lastCount) {
                lastCount = static_cast<LRESULT>(count);
                counts += (counts.empty() ? "" : " ") + std::to_string(lastCount);
            }
        } else {
            ++unanswered;
        }
        ::Sleep(20);
    }
    Print(when + ".click.collect", collectDisabled ? "disabled" : "enabled");
    Print(when + ".click.open", openDisabled ? "disabled" : "enabled");
    Print(when + ".run.answered", std::to_string(answered));
    Print(when + ".run.unanswered", std::to_string(unanswered));
    Print(when + ".run.counts", counts);
    Print(when + ".run.ended", ended ? "yes" : "no");
    // The dialog enables its two commands one after the other in one handler, and this process
    // can look between the two. A message sent to the dialog is taken only after that handler has
    // returned, so once it comes back the handler's work is all done.
    Send(dialog, WM_NULL);
    Print(when + ".end.open", ::IsWindowEnabled(open) ? "enabled" : "disabled");
}

void WaitForScreenshot(const std::wstring& handshake) {
    const std::wstring ready = handshake + L"\\ready";
    const std::wstring go = handshake + L"\\go";
    ::CloseHandle(::CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    for (DWORD waited = 0; waited < kWaitMilliseconds; waited += 100) {
        if (::GetFileAttributesW(go.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return;
        }
        ::Sleep(100);
    }
    Print("screenshot", "the test did not answer");
}

const std::vector<int> kKoreanRadios = {1006, 1012, 1007, 1013, 1008, 1014, 1009,
                                        1015, 1010, 1011, 1016, 1017, 1018, 1019};

void RunKorean(HWND dialog) {
    PrintState(dialog, "start", kKoreanRadios);
    Click(dialog, IDC_RADIO_M2M);
    PrintState(dialog, "m2m", kKoreanRadios);
    Click(dialog, IDC_RADIO_M2);
    PrintState(dialog, "morwyn2", kKoreanRadios);
    // A game that is not installed: its key is created empty, and the log says why nothing opens.
    Click(dialog, IDC_RADIO_TKT);
    Click(dialog, IDC_BUTTON_OPEN_FOLDER);
    PrintLog(dialog, "open");
    Click(dialog, IDC_RADIO_M1);
    Click(dialog, IDC_RADIO_X64);
    CollectAndWatch(dialog, "collect");
    PrintState(dialog, "collected",
               {IDC_RADIO_M1, IDC_RADIO_X86, IDC_RADIO_X64, IDC_BUTTON_COLLECT});
    PrintLog(dialog, "collect");
}

void RunEnglish(HWND dialog) {
    PrintState(dialog, "start", {IDC_RADIO_EMF_TW});
    CollectAndWatch(dialog, "collect");
    PrintState(dialog, "collected", {IDC_RADIO_EMF_TW, IDC_BUTTON_COLLECT});
    PrintLog(dialog, "collect");
}

// Sends a command as the dialog manager does for Enter (IDOK) and for Esc and the close box
// (IDCANCEL). Sent, not posted: when the call returns, the dialog has handled it.
bool SendCommand(HWND dialog, int id) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0, SMTO_NORMAL,
                                 kMessageTimeout, &result) != 0;
}

// The log's line count as the dialog answers it now, or "unanswered".
std::string AnsweredCount(HWND list) {
    DWORD_PTR count = 0;
    if (::SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kMessageTimeout, &count) == 0) {
        return "unanswered";
    }
    return std::to_string(count);
}

// Asks the dialog to end while a long run goes on, then asks again, and watches it: it must
// answer meanwhile, with a log the run's last lines have not reached yet, and end once the run
// has. The request comes as soon as the log shows the run started; the run's log file is large
// enough that its end is seconds away then.
void RunClosing(HWND dialog, HANDLE process) {
    HWND collect = ::GetDlgItem(dialog, IDC_BUTTON_COLLECT);
    HWND list = ::GetDlgItem(dialog, IDC_LIST_LOG);
    Click(dialog, IDC_BUTTON_COLLECT);
    LRESULT started = 0;
    for (DWORD waited = 0; waited < kWaitMilliseconds && started < 2; waited += 10) {
        started = Send(list, LB_GETCOUNT);
        if (started < 2) {
            ::Sleep(10);
        }
    }
    Print("closing.started", std::to_string(started));
    Print("closing.request", SendCommand(dialog, IDCANCEL) ? "answered" : "unanswered");
    DWORD_PTR ignored = 0;
    const bool nullAnswered =
        ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kMessageTimeout, &ignored) != 0;
    Print("closing.null", nullAnswered ? "answered" : "unanswered");
    Print("closing.count", AnsweredCount(list));
    Print("closing.collect", ::IsWindowEnabled(collect) ? "enabled" : "disabled");
    // The close box's own message, which the dialog manager turns into IDCANCEL, and Enter.
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    Print("closing.again", SendCommand(dialog, IDOK) ? "answered" : "unanswered");
    Print("closing.again.count", AnsweredCount(list));
    const bool ended = ::WaitForSingleObject(process, kWaitMilliseconds * 5) == WAIT_OBJECT_0;
    Print("closing.ended", ended ? "yes" : "no");
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs(
            "usage: dialog_driver <kestro.exe> <handshake folder> <korean|english|closing>\n",
            stderr);
        return 2;
    }
    const std::wstring scenario = argv[3];
    wchar_t desktop[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOP, FALSE);
    Print("desktop", desktop);

    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        Print("error", "kestro.exe did not start");
        return 1;
    }
    HWND dialog = WaitForDialog(process.dwProcessId);
    if (dialog == nullptr) {
        Print("error", "no dialog appeared");
        ::TerminateProcess(process.hProcess, 1);
        return 1;
    }
    const int templateId =
        ::GetDlgItem(dialog, IDC_RADIO_X86) != nullptr ? IDD_KESTRO_DIALOG : IDD_KESTRO_EN_DIALOG;
    CompareWithTemplate(dialog, *kestro_test::FindDialogTemplate(templateId));
    Print("hint", WindowText(::GetDlgItem(dialog, IDC_EDIT_HINT)));
    Print("hint.readonly",
          (::GetWindowLongW(::GetDlgItem(dialog, IDC_EDIT_HINT), GWL_STYLE) & ES_READONLY) != 0
              ? "yes"
              : "no");
    PrintLog(dialog, "initial");
    if (scenario == L"closing") {
        RunClosing(dialog, process.hProcess);
    } else {
        if (scenario == L"korean") {
            RunKorean(dialog);
        } else {
            RunEnglish(dialog);
        }
        WaitForScreenshot(argv[2]);
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    const bool ended = ::WaitForSingleObject(process.hProcess, kWaitMilliseconds) == WAIT_OBJECT_0;
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    Print("exit", ended ? std::to_string(exitCode) : "still running");
    if (!ended) {
        ::TerminateProcess(process.hProcess, 1);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
