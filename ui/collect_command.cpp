#include "ui/collect_command.h"

#include <initializer_list>
#include <optional>

#include "errors/exception.h"
#include "platform/bounded_text.h"
#include "platform/desktop_folder.h"
#include "platform/folder_search.h"
#include "platform/path_append.h"
#include "platform/path_buffer.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registry/registry_key.h"
#include "ui/collector_log.h"
#include "ui/resources/resource.h"
#include "zip/archive.h"
#include "zip/entry_name.h"

namespace ui {
namespace {

constexpr std::size_t kLogLineSize = 1024;

void LogFormatted(CListBox& log, std::u16string_view format,
                  std::initializer_list<platform::FormatArgument> arguments) {
    char16_t line[kLogLineSize];
    platform::FormatBounded(line, format, arguments);
    AddLogLine(log, line);
}

// The numbered lines: one per file the search lists, in its order; folders get neither a line
// nor a number. A file that cannot be added is logged and the run goes on.
void AddFiles(CListBox& log, platform::FolderSearch& search, const char16_t* folder,
              zip::ArchiveHandle* archive, const CollectorTexts& texts) {
    int counter = 0;
    for (bool more = true; more; more = search.Next()) {
        const platform::FolderEntry& entry = search.Current();
        if ((entry.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        char16_t filePath[platform::kMaxPath];
        platform::CopyBounded(filePath, folder);
        platform::AppendPath(filePath, entry.name.c_str());
        LogFormatted(log, texts.fileLine, {counter, entry.name});
        ++counter;
        if (zip::AddArchiveEntry(archive, zip::EntryNameOf(entry.name), filePath) !=
            zip::ArchiveOk) {
            AddLogLine(log, texts.addFailedLine);
        }
    }
}

void Collect(CListBox& log, const CollectRequest& request, const CollectorTexts& texts) {
    RegistryKey key(platform::kHkeyLocalMachine, request.registryKey, false, 0);
    char16_t folder[platform::kMaxPath];
    platform::CopyBounded(folder, key.ReadString(u"BaseDir"));
    // A join that does not fit leaves an empty path, and searching that would collect whatever
    // logs lie in the current directory: a folder too long to search is a folder not found.
    const std::u16string installFolder = folder;
    if (request.subfolder != nullptr &&
        !platform::AppendPath(folder, platform::Widen(request.subfolder).c_str())) {
        throw PathNotFoundException(installFolder, 0);
    }
    char16_t pattern[platform::kMaxPath];
    platform::CopyBounded(pattern, folder);
    if (!platform::AppendPath(pattern, u"*.erl")) {
        throw PathNotFoundException(folder, 0);
    }

    // A missing folder and a folder without a match look the same to the search, and neither
    // gets an archive.
    std::optional<platform::FolderSearch> search;
    search.emplace(pattern);
    if (!search->Valid()) {
        throw PathNotFoundException(folder, 0);
    }

    char16_t archivePath[platform::kMaxPath];
    platform::CopyBounded(archivePath, platform::DesktopFolder());
    platform::AppendPath(archivePath, request.archiveName.c_str());
    zip::ArchiveHandle* archive = zip::CreateArchive(archivePath);

    LogFormatted(log, texts.pathLine, {pattern});
    AddLogLine(log, texts.startLine);
    AddFiles(log, *search, folder, archive, texts);
    search.reset();
    AddLogLine(log, texts.endLine);

    // "Saved" is said only of an archive that exists whole: one that could not be created, or
    // whose central directory did not reach the disk, is reported as not saved.
    const bool created = archive != nullptr;
    const bool closed = zip::CloseArchive(archive) == zip::ArchiveOk;
    char16_t savedLine[platform::kMaxPath];
    platform::FormatBounded(savedLine, created && closed ? texts.savedLine : texts.notSavedLine,
                            {archivePath});
    AddLogLine(log, savedLine);
}

} // namespace

void RunCollectCommand(CDialog& dialog, CListBox& log, const CollectRequest& request,
                       const CollectorTexts& texts) {
    CWnd* button = dialog.GetDlgItem(IDC_BUTTON_COLLECT);
    if (button != nullptr) {
        button->EnableWindow(FALSE);
    }
    ClearLog(log);
    dialog.UpdateData(TRUE);
    try {
        Collect(log, request, texts);
    } catch (const Exception& exception) {
        LogFailure(log, exception, texts.collectFailedLine);
    }
    if (button != nullptr) {
        button->EnableWindow(TRUE);
    }
}

} // namespace ui
