// Crashes as a broken import slot does: a call through a pointer that holds 0. The fixture that
// shows a crash ends its test at once, with the exception code, instead of waiting in a debugger.
#include <windows.h>

int wmain() {
    // Volatile, so that the compiler cannot see the null and put a trap of its own in its place.
    void (*volatile call_through)() = nullptr;
    call_through();
    return 0;
}
