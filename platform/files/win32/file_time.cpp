/*
 * Splits a 64-bit file time into the two halves Windows expects and has it worked out as calendar
 * fields in UTC; on failure the output keeps its defaults.
 */
#include "platform/files/file_time.h"

#include <windows.h>

namespace platform {

bool FileTimeToSystemTime(FileTime time, SystemTime* out) {
    *out = SystemTime{};
    FILETIME ft{};
    ft.dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
    SYSTEMTIME st{};
    if (!::FileTimeToSystemTime(&ft, &st)) {
        return false;
    }
    out->year = st.wYear;
    out->month = st.wMonth;
    out->day = st.wDay;
    out->hour = st.wHour;
    out->minute = st.wMinute;
    out->second = st.wSecond;
    return true;
}

} // namespace platform
