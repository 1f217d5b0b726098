#pragma once
// Handles, rectangles and message numbers of the dialog framework. The numbers are the ones
// Windows gives them, so the Windows backend passes them through unchanged and the headless
// backend answers the same messages. Portable code never sees a Windows header, so the names
// carry a k prefix instead of the system's macro names.
#include <cstdint>

namespace gui {

using WindowHandle = void*;
using IconHandle = void*;
using DeviceContextHandle = void*;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Window messages.
inline constexpr unsigned kWmSetText = 0x000C;
inline constexpr unsigned kWmGetText = 0x000D;
inline constexpr unsigned kWmGetTextLength = 0x000E;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmIconEraseBkgnd = 0x0027;
inline constexpr unsigned kWmQueryDragIcon = 0x0037;
inline constexpr unsigned kWmSetIcon = 0x0080;
inline constexpr unsigned kWmGetIcon = 0x007F;
inline constexpr unsigned kWmInitDialog = 0x0110;
inline constexpr unsigned kWmCommand = 0x0111;
// The first number a window class may give its own private messages.
inline constexpr unsigned kWmApp = 0x8000;

// Button messages, states and notifications.
inline constexpr unsigned kBmGetCheck = 0x00F0;
inline constexpr unsigned kBmSetCheck = 0x00F1;
inline constexpr unsigned kBmClick = 0x00F5;
inline constexpr std::uintptr_t kBstUnchecked = 0;
inline constexpr std::uintptr_t kBstChecked = 1;
inline constexpr unsigned kBnClicked = 0;

// List box messages and notifications.
inline constexpr unsigned kLbAddString = 0x0180;
inline constexpr unsigned kLbResetContent = 0x0184;
inline constexpr unsigned kLbSetCurSel = 0x0186;
inline constexpr unsigned kLbGetCurSel = 0x0188;
inline constexpr unsigned kLbGetText = 0x0189;
inline constexpr unsigned kLbGetTextLen = 0x018A;
inline constexpr unsigned kLbGetCount = 0x018B;
inline constexpr std::intptr_t kLbErr = -1;
inline constexpr unsigned kLbnSelChange = 1;

// WM_SETICON's first parameter.
inline constexpr std::uintptr_t kIconSmall = 0;
inline constexpr std::uintptr_t kIconBig = 1;

// GetSystemMetrics indexes.
inline constexpr int kSmCxIcon = 11;
inline constexpr int kSmCyIcon = 12;

// Dialog results and the identifiers of the two standard buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Window styles.
inline constexpr std::uint32_t kWsPopup = 0x80000000;
inline constexpr std::uint32_t kWsChild = 0x40000000;
inline constexpr std::uint32_t kWsVisible = 0x10000000;
inline constexpr std::uint32_t kWsDisabled = 0x08000000;
inline constexpr std::uint32_t kWsCaption = 0x00C00000;
inline constexpr std::uint32_t kWsBorder = 0x00800000;
inline constexpr std::uint32_t kWsVScroll = 0x00200000;
inline constexpr std::uint32_t kWsHScroll = 0x00100000;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000;
inline constexpr std::uint32_t kWsGroup = 0x00020000;
inline constexpr std::uint32_t kWsTabStop = 0x00010000;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000; // same bit as WS_GROUP, on top windows
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000; // same bit as WS_TABSTOP
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000;

// Dialog styles.
inline constexpr std::uint32_t kDsFixedSys = 0x0008;
inline constexpr std::uint32_t kDsSetFont = 0x0040;
inline constexpr std::uint32_t kDsModalFrame = 0x0080;

// Control styles.
inline constexpr std::uint32_t kBsPushButton = 0x0;
inline constexpr std::uint32_t kBsDefPushButton = 0x1;
inline constexpr std::uint32_t kBsGroupBox = 0x7;
inline constexpr std::uint32_t kBsAutoRadioButton = 0x9;
inline constexpr std::uint32_t kBsTypeMask = 0xF;
inline constexpr std::uint32_t kLbsNotify = 0x0001;
inline constexpr std::uint32_t kLbsSort = 0x0002;
inline constexpr std::uint32_t kLbsNoIntegralHeight = 0x0100;
inline constexpr std::uint32_t kEsMultiline = 0x0004;
inline constexpr std::uint32_t kEsReadOnly = 0x0800;

// WM_COMMAND's first parameter: the control identifier in the low word, the notification code in
// the high word.
inline std::uintptr_t MakeCommandParam(int controlId, unsigned notification) {
    return (static_cast<std::uintptr_t>(notification & 0xFFFF) << 16) |
           (static_cast<std::uintptr_t>(controlId) & 0xFFFF);
}

inline int CommandId(std::uintptr_t wParam) {
    return static_cast<int>(wParam & 0xFFFF);
}

inline unsigned CommandNotification(std::uintptr_t wParam) {
    return static_cast<unsigned>((wParam >> 16) & 0xFFFF);
}

} // namespace gui
