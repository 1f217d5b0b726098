/*
 * Dispatches the calling thread's messages until WM_QUIT arrives, whose wParam carries the code
 * given to PostQuit.
 */
#include "platform/message_loop.h"

#include <windows.h>

namespace platform {

int RunMessageLoop(int pendingCode) {
    MSG message = {};
    message.wParam = static_cast<WPARAM>(pendingCode);
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void PostQuit(int code) {
    ::PostQuitMessage(code);
}

} // namespace platform
