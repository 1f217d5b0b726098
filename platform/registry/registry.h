#pragma once
// The registry as the program sees it: open, create, query a value, close. Results, value types,
// access rights and root keys carry the numbers Windows gives them, so that callers are written
// once against the Windows behaviour and each backend delivers exactly that.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/seam.h"

namespace platform {

// A key handle. Null is 0; the predefined roots have the fixed values below.
using RegistryHandle = std::uintptr_t;

constexpr RegistryHandle kHkeyClassesRoot = 0x80000000u;
constexpr RegistryHandle kHkeyCurrentUser = 0x80000001u;
constexpr RegistryHandle kHkeyLocalMachine = 0x80000002u;
constexpr RegistryHandle kHkeyUsers = 0x80000003u;
constexpr RegistryHandle kHkeyPerformanceData = 0x80000004u;
constexpr RegistryHandle kHkeyCurrentConfig = 0x80000005u;

// Result of every operation: 0 on success, otherwise a Windows system error code.
using RegistryResult = int32_t;

constexpr RegistryResult kRegistryOk = 0;
constexpr RegistryResult kRegistryFileNotFound = 2;
constexpr RegistryResult kRegistryAccessDenied = 5;
constexpr RegistryResult kRegistryInvalidHandle = 6;
constexpr RegistryResult kRegistryWriteFault = 29;
constexpr RegistryResult kRegistryInvalidParameter = 87;
constexpr RegistryResult kRegistryMoreData = 234;
constexpr RegistryResult kRegistryBadDatabase = 1009;
constexpr RegistryResult kRegistryKeyDeleted = 1018;

// Value types.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kRegQword = 11;

// Access rights.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyNotify = 0x0010;
constexpr uint32_t kKeyWow64_64Key = 0x0100;
constexpr uint32_t kKeyWow64_32Key = 0x0200;
constexpr uint32_t kReadControl = 0x00020000;
constexpr uint32_t kKeyRead = 0x00020019;

// Create options.
constexpr uint32_t kRegOptionNonVolatile = 0;

// The four operations, as the system provides them. A test may put another backend in their place
// to count calls or to make one fail.
class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;
    // Opens an existing key below `root` (a predefined root or an open key).
    virtual RegistryResult OpenKey(RegistryHandle root, const std::u16string& subKey,
                                   uint32_t options, uint32_t access, RegistryHandle* result) = 0;
    // Opens the key below `root`, creating it (and any missing parents) if it does not exist.
    virtual RegistryResult CreateKey(RegistryHandle root, const std::u16string& subKey,
                                     uint32_t options, uint32_t access, RegistryHandle* result) = 0;
    // With `data` null: stores the type (if `type` is not null) and the size in bytes in `*size`.
    // With `data`: copies at most `*size` bytes, sets `*size` to the value's size and returns
    // kRegistryMoreData when the buffer was too small. An empty name reads the default value.
    virtual RegistryResult QueryValue(RegistryHandle key, const std::u16string& valueName,
                                      uint32_t* type, uint8_t* data, uint32_t* size) = 0;
    virtual RegistryResult CloseKey(RegistryHandle key) = 0;
};

// The full name of a predefined root ("HKEY_LOCAL_MACHINE"); empty for any other handle.
std::u16string_view RegistryRootName(RegistryHandle root);

// The backend of the system this build runs on, which the program uses unless a test has put
// another in its place.
RegistryBackend& SystemRegistry();
RegistryBackend* SetRegistryBackend(RegistryBackend* backend);
using ScopedRegistryBackend = ScopedSeam<RegistryBackend, SetRegistryBackend>;

RegistryResult RegistryOpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t options,
                               uint32_t access, RegistryHandle* result);
RegistryResult RegistryCreateKey(RegistryHandle root, const std::u16string& subKey,
                                 uint32_t options, uint32_t access, RegistryHandle* result);
RegistryResult RegistryQueryValue(RegistryHandle key, const std::u16string& valueName,
                                  uint32_t* type, uint8_t* data, uint32_t* size);
RegistryResult RegistryCloseKey(RegistryHandle key);

// What went wrong with the registry store in the last failed operation, for example
// "/home/a/.config/kestro/registry.reg: line 4: dword needs 1 to 8 hex digits". Empty when the
// system's own registry is used (Windows) or nothing has failed. The Linux backend also writes
// each such text to standard error, where a user running the console sees it.
std::u16string RegistryLastProblem();

} // namespace platform
