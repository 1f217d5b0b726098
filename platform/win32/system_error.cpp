/*
 * Wraps the calling thread's Win32 last-error value and turns error codes into text.
 * SystemErrorText tries the program's own texts first, then the system's, and falls back on the
 * code in hex; code 0 gives empty text.
 */
#include "platform/system_error.h"

#include <windows.h>

namespace platform {
namespace {

// Codes the system has no text for are still worth naming.
std::u16string HexCode(std::uint32_t code) {
    std::u16string text = u"system error 0x";
    // Eight digits, highest first: code 5 ends in 0x00000005.
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += u"0123456789ABCDEF"[(code >> shift) & 0xF];
    }
    return text;
}

bool EndsASentence(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == u' ' || unit == u'.';
}

} // namespace

std::uint32_t LastSystemError() {
    return ::GetLastError();
}

void ClearSystemError() {
    ::SetLastError(ERROR_SUCCESS);
}

void SetSystemError(std::uint32_t code) {
    ::SetLastError(code);
}

std::u16string SystemErrorText(std::uint32_t code) {
    if (code == 0) {
        return {};
    }
    if (const std::u16string own = ProgramErrorText(code); !own.empty()) {
        return own;
    }
    wchar_t* text = nullptr;
    // The system allocates the buffer, so the address of the pointer is passed. Inserts such as %1
    // stay as they are, since no arguments are given for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return HexCode(code);
    }
    // Copied before LocalFree releases the system's buffer.
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    ::LocalFree(text);
    // System messages usually end in a full stop and a line break, which would disturb a longer
    // line.
    while (!message.empty() && EndsASentence(message.back())) {
        message.pop_back();
    }
    return message;
}

} // namespace platform
