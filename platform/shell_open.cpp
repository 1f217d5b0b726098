/*
 * Calls the function held in Override, or SystemShellOpen while that is empty; SetShellOpener
 * swaps the held function and hands back the old one.
 */
#include "platform/shell_open.h"

#include <utility>

namespace platform {
namespace {

ShellOpener& Override() {
    static ShellOpener opener;
    return opener;
}

} // namespace

void ShellOpen(const std::u16string& path) {
    if (Override()) {
        Override()(path);
        return;
    }
    SystemShellOpen(path);
}

ShellOpener SetShellOpener(ShellOpener opener) {
    return std::exchange(Override(), std::move(opener));
}

} // namespace platform
