#include "ui/open_game_folder.h"

#include "errors/exception.h"
#include "logs/install_folder.h"
#include "platform/files/path_is_folder.h"
#include "platform/paths/path_buffer.h"
#include "platform/shell/shell_open.h"
#include "ui/collector_log.h"

namespace ui {

void RunOpenGameFolder(CListBox& log, const std::u16string& registryKey,
                       const char16_t* failureLine) {
    ClearLog(log);
    try {
        const std::u16string baseDir = logs::ReadInstallFolder(registryKey);
        // A cut path would open some other folder.
        platform::PathBuffer path;
        if (!path.Assign(baseDir)) {
            throw PathNotFoundException(baseDir, 0);
        }
        // Only a folder is opened. The program runs elevated, and the shell would start whatever
        // program the registry names for a file: not this button's job.
        if (!platform::PathIsFolder(path.c_str())) {
            throw PathNotFoundException(baseDir, 0);
        }
        platform::ShellOpen(baseDir);
    } catch (const Exception& exception) {
        LogFailure(log, exception, failureLine);
    }
}

} // namespace ui
