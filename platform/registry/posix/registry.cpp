// The registry of the Linux port: keys and values live in one text file (registry_file.h). The
// file is read again by every operation, so that a handle sees what other processes wrote, as a
// Windows key handle does.
#include "platform/registry/registry_system.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/registry/store/registry_file.h"
#include "platform/registry/store/registry_store.h"
#include "platform/text/one_line.h"
#include "platform/text/text.h"

namespace platform {
namespace {

namespace store = registry_store;

struct OpenKeyState {
    std::u16string path; // with the root's name
    uint32_t access = 0;
};

std::mutex lock;
std::map<RegistryHandle, OpenKeyState> openKeys;
RegistryHandle nextHandle = 0x100;
std::string lastProblem;

// Kept for RegistryLastProblem and shown on standard error, where a user of the console sees it,
// on one line whatever the registry file's path holds.
void Report(const std::string& problem) {
    std::fprintf(stderr, "kestro: registry: %s\n", ToUtf8(OneLine(FromUtf8(problem))).c_str());
    const std::lock_guard<std::mutex> guard(lock);
    lastProblem = problem;
}

// The full path of `subKey` below `root`, or an error when `root` is no key or the name is one
// that Windows would refuse (empty parts) or that the file could not hold (line breaks).
RegistryResult FullPath(RegistryHandle root, const std::u16string& subKey, std::u16string& path) {
    std::u16string base(store::RootName(root));
    if (base.empty()) {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = openKeys.find(root);
        if (found == openKeys.end())
            return kRegistryInvalidHandle;
        base = found->second.path;
    }
    std::u16string relative = subKey;
    if (!relative.empty() && relative.back() == u'\\')
        relative.pop_back();
    for (const char16_t u : relative) {
        if (u == u'\r' || u == u'\n' || u == u'\0')
            return kRegistryInvalidParameter;
    }
    if (FromUtf8(ToUtf8(relative)) != relative)
        return kRegistryInvalidParameter; // an unpaired surrogate
    path = relative.empty() ? base : base + u'\\' + relative;
    return store::IsValidKeyPath(path) ? kRegistryOk : kRegistryInvalidParameter;
}

RegistryHandle NewHandle(const std::u16string& path, uint32_t access) {
    const std::lock_guard<std::mutex> guard(lock);
    while (nextHandle == 0 || openKeys.count(nextHandle) != 0 ||
           !store::RootName(nextHandle).empty())
        nextHandle += 4;
    const RegistryHandle handle = nextHandle;
    nextHandle += 4;
    openKeys[handle] = OpenKeyState{path, access};
    return handle;
}

// Loads the file; a missing file is an empty registry.
RegistryResult Load(std::string& file, store::Document& document) {
    std::string problem;
    file = store::StorePath(problem);
    if (file.empty()) {
        Report(problem);
        return kRegistryFileNotFound;
    }
    const RegistryResult result = store::LoadStore(file, document, problem);
    if (result == kRegistryFileNotFound)
        return kRegistryOk;
    if (result != kRegistryOk)
        Report(problem);
    return result;
}

// The key's full path, the store file and whether the key is there. A root key always is.
RegistryResult LocateKey(RegistryHandle root, const std::u16string& subKey, std::u16string& path,
                         std::string& file, bool& exists) {
    RegistryResult status = FullPath(root, subKey, path);
    if (status != kRegistryOk)
        return status;
    store::Document document;
    status = Load(file, document);
    if (status != kRegistryOk)
        return status;
    const bool isRoot = path.find(u'\\') == std::u16string::npos;
    exists = isRoot || store::KeyExists(document, path);
    return kRegistryOk;
}

} // namespace

namespace system_registry {

RegistryResult OpenKey(RegistryHandle root, const std::u16string& subKey, uint32_t, uint32_t access,
                       RegistryHandle* result) {
    *result = 0;
    std::u16string path;
    std::string file;
    bool exists = false;
    const RegistryResult status = LocateKey(root, subKey, path, file, exists);
    if (status != kRegistryOk)
        return status;
    if (!exists)
        return kRegistryFileNotFound;
    *result = NewHandle(path, access);
    return kRegistryOk;
}

RegistryResult CreateKey(RegistryHandle root, const std::u16string& subKey, uint32_t,
                         uint32_t access, RegistryHandle* result) {
    *result = 0;
    std::u16string path;
    std::string file;
    bool exists = false;
    RegistryResult status = LocateKey(root, subKey, path, file, exists);
    if (status != kRegistryOk)
        return status;
    if (!exists) {
        std::string problem;
        status = store::AddKey(file, path, problem);
        if (status != kRegistryOk) {
            Report(problem);
            return status;
        }
    }
    *result = NewHandle(path, access);
    return kRegistryOk;
}

RegistryResult CopyOut(const store::Value& value, uint32_t* type, uint8_t* data, uint32_t* size) {
    if (data && !size)
        return kRegistryInvalidParameter;
    if (type)
        *type = value.type;
    if (!size)
        return kRegistryOk;
    const auto needed = static_cast<uint32_t>(value.data.size());
    const uint32_t room = *size;
    *size = needed;
    if (!data)
        return kRegistryOk;
    if (room < needed)
        return kRegistryMoreData;
    if (needed != 0)
        std::memcpy(data, value.data.data(), needed);
    return kRegistryOk;
}

RegistryResult QueryValue(RegistryHandle key, const std::u16string& valueName, uint32_t* type,
                          uint8_t* data, uint32_t* size) {
    std::u16string path;
    RegistryResult status = FullPath(key, u"", path);
    if (status != kRegistryOk)
        return status;
    if (store::RootName(key).empty()) {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = openKeys.find(key);
        if (found == openKeys.end())
            return kRegistryInvalidHandle;
        if ((found->second.access & kKeyQueryValue) == 0)
            return kRegistryAccessDenied;
    }
    std::string file;
    store::Document document;
    status = Load(file, document);
    if (status != kRegistryOk)
        return status;
    const bool isRoot = path.find(u'\\') == std::u16string::npos;
    if (!isRoot && !store::KeyExists(document, path))
        return kRegistryKeyDeleted;
    const store::Key* found = store::FindKey(document, path);
    const store::Value* value = found ? store::FindValue(*found, valueName) : nullptr;
    if (!value)
        return kRegistryFileNotFound;
    return CopyOut(*value, type, data, size);
}

RegistryResult CloseKey(RegistryHandle key) {
    if (!store::RootName(key).empty())
        return kRegistryOk;
    const std::lock_guard<std::mutex> guard(lock);
    return openKeys.erase(key) != 0 ? kRegistryOk : kRegistryInvalidHandle;
}

} // namespace system_registry

std::u16string RegistryLastProblem() {
    const std::lock_guard<std::mutex> guard(lock);
    return FromUtf8(lastProblem);
}

} // namespace platform
