#include "platform/desktop_folder.h"

#include "platform/text.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

} // namespace

std::u16string DesktopFolder() {
    const char* desktop = std::getenv("XDG_DESKTOP_DIR");
    if (desktop != nullptr && desktop[0] != '\0') {
        return FromUtf8(desktop);
    }
    // Without a home folder there is no Desktop; "/Desktop" would be some other folder.
    const std::string home = HomeFolder();
    if (home.empty()) {
        return {};
    }
    return FromUtf8(home + "/Desktop");
}

} // namespace platform
