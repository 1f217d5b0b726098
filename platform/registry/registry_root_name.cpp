#include "platform/registry/registry.h"

namespace platform {
namespace {

// In the order of the roots' handle values, from kHkeyClassesRoot on.
constexpr std::u16string_view kRootNames[] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",     u"HKEY_LOCAL_MACHINE",
    u"HKEY_USERS",        u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG",
};

} // namespace

std::u16string_view RegistryRootName(RegistryHandle root) {
    if (root < kHkeyClassesRoot || root > kHkeyCurrentConfig) {
        return {};
    }
    return kRootNames[root - kHkeyClassesRoot];
}

} // namespace platform
