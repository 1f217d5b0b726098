#include "ui/open_game_folder.h"

#include "errors/exception.h"
#include "platform/bounded_text.h"
#include "platform/path_buffer.h"
#include "platform/path_is_folder.h"
#include "platform/registry.h"
#include "platform/shell_open.h"
#include "registry/registry_key.h"
#include "ui/collector_log.h"

namespace ui {

void RunOpenGameFolder(CListBox& log, const std::u16string& registryKey,
                       const char16_t* failureLine) {
    ClearLog(log);
    try {
        RegistryKey key(platform::kHkeyLocalMachine, registryKey, false, 0);
        char16_t path[platform::kMaxPath];
        platform::CopyBounded(path, key.ReadString(u"BaseDir"));
        // Only a folder is opened. The program runs elevated, and the shell would start whatever
        // program the registry names for a file: not this button's job.
        if (!platform::PathIsFolder(path)) {
            throw PathNotFoundException(path, 0);
        }
        platform::ShellOpen(path);
    } catch (const Exception& exception) {
        LogFailure(log, exception, failureLine);
    }
}

} // namespace ui
