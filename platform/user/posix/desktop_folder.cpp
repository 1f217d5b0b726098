#include "platform/user/desktop_folder.h"

#include "platform/text/text.h"
#include "platform/user/posix/home_folder.h"

#include <cstdlib>
#include <string>

namespace platform {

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
