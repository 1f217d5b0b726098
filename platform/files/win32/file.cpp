// Files on Windows: thin calls of the API.
#include "platform/files/file.h"

#include <string>
#include <windows.h>

#include "platform/system_error.h"

namespace platform {
namespace {

// A wchar_t on Windows is one UTF-16 unit, so the units carry over unchanged; the string also
// supplies the terminator that a view need not have.
std::wstring WidePath(std::u16string_view path) {
    return std::wstring(path.begin(), path.end());
}

FileTime ToFileTime(const FILETIME& ft) {
    return (static_cast<FileTime>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

class Win32File final : public File {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() override { ::CloseHandle(handle_); }

    // At the end of the file ReadFile succeeds with no bytes: the result is true and *got is 0. A
    // failure also sets *got to 0, so only the result tells the two apart.
    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got) override {
        DWORD n = 0;
        const BOOL ok = ::ReadFile(handle_, buffer, count, &n, nullptr);
        *got = ok ? n : 0;
        return ok != FALSE;
    }

    // All bytes, or as many as fitted before the call that failed: a write that comes up short
    // but succeeds (a disk filling up, under Wine) is tried again, so the failure comes with the
    // system's reason.
    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::uint32_t done = 0;
        while (done < count) {
            DWORD n = 0;
            const BOOL ok = ::WriteFile(handle_, p + done, count - done, &n, nullptr);
            done += n;
            if (!ok || n == 0) {
                break;
            }
        }
        return done;
    }

    // Because the high half is passed too, the low half is taken as unsigned: 0x80000000 moves 2
    // GiB forward, not backwards.
    bool Seek(std::uint32_t offset) override {
        LONG high = 0;
        const DWORD low = ::SetFilePointer(handle_, static_cast<LONG>(offset), &high, FILE_BEGIN);
        // 0xFFFFFFFF can also be the low half of a real position, so the last error decides.
        return low != INVALID_SET_FILE_POINTER || ::GetLastError() == NO_ERROR;
    }

    // One call gives the size with the attributes and times.
    bool Info(FileInfo* info) override {
        BY_HANDLE_FILE_INFORMATION data{};
        if (!::GetFileInformationByHandle(handle_, &data)) {
            return false;
        }
        info->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        info->attributes = data.dwFileAttributes;
        info->creationTime = ToFileTime(data.ftCreationTime);
        info->lastAccessTime = ToFileTime(data.ftLastAccessTime);
        info->lastWriteTime = ToFileTime(data.ftLastWriteTime);
        return true;
    }

    // Ends the file at the current position, so the Seek before it decides the new size.
    bool Truncate() override { return ::SetEndOfFile(handle_) != FALSE; }

private:
    HANDLE handle_;
};

// The file opened at `h`, unless it is no file on a disk: a pipe or a device named like a log could
// keep a read waiting for ever, and an archive written to a device ("NUL", "COM1", "aux.zip")
// would be lost, or sent down a serial line, while the run reported it written.
std::unique_ptr<File> DiskFileOnly(HANDLE h) {
    auto file = std::make_unique<Win32File>(h);
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        file.reset();
        ::SetLastError(kNotAnOrdinaryFile);
    }
    return file;
}

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<File> OpenForRead(std::u16string_view path) override {
        const std::wstring wide = WidePath(path);
        // A log the game still writes is shared for writing, and a logger may rename or delete
        // its old logs meanwhile: the entry is what was read, a prefix of a log that grows. A
        // program that shares nothing still keeps its file from us.
        HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return nullptr;
        }
        return DiskFileOnly(h);
    }

    std::unique_ptr<File> CreateForWrite(std::u16string_view path) override {
        const std::wstring wide = WidePath(path);
        HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return nullptr;
        }
        return DiskFileOnly(h);
    }
};

} // namespace

FileSystem& SystemFiles() {
    static Win32FileSystem files;
    return files;
}

bool DeleteFileW(std::u16string_view path) {
    const std::wstring wide = WidePath(path);
    // The leading :: picks the Windows function; without it the name would mean this one.
    return ::DeleteFileW(wide.c_str()) != FALSE;
}

} // namespace platform
