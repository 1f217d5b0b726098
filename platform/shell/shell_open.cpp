/*
 * Sends a path to the opener set through SetShellOpener, or to the single SystemOpener while that
 * pointer is null. The pointer is not owned, so a replacement must outlive its use.
 */
#include "platform/shell/shell_open.h"

#include <utility>

namespace platform {
namespace {

class SystemOpener final : public ShellOpener {
public:
    void Open(const std::u16string& path) override { SystemShellOpen(path); }
};

ShellOpener* replacement = nullptr;

} // namespace

ShellOpener& SystemShellOpener() {
    static SystemOpener opener;
    return opener;
}

ShellOpener* SetShellOpener(ShellOpener* opener) {
    return std::exchange(replacement, opener);
}

void ShellOpen(const std::u16string& path) {
    (replacement != nullptr ? *replacement : SystemShellOpener()).Open(path);
}

} // namespace platform
