#include "ui/collect_command.h"

#include <initializer_list>
#include <optional>

#include "errors/exception.h"
#include "platform/bounded_text.h"
#include "platform/copy_whole.h"
#include "platform/desktop_folder.h"
#include "platform/folder_search.h"
#include "platform/found_name.h"
#include "platform/path_append.h"
#include "platform/path_buffer.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registry/registry_key.h"
#include "ui/collector_log.h"
#include "zip/archive.h"
#include "zip/format/entry_name.h"
#include "zip/parallel/parallel_entries.h"

namespace ui {
namespace {

constexpr std::size_t kLogLineSize = 1024;

void LogFormatted(LogSink& log, std::u16string_view format,
                  std::initializer_list<platform::FormatArgument> arguments) {
    char16_t line[kLogLineSize];
    platform::FormatBounded(line, format, arguments);
    AddLogLine(log, line);
}

// The path a log line names when it fits no path buffer; the folder's own separator joins it.
std::u16string JoinForLog(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) {
        return name;
    }
    const char16_t separator = folder.find(u'\\') != std::u16string::npos ? u'\\' : u'/';
    return folder.back() == separator ? folder + name : folder + separator + name;
}

// The numbered lines: one per file the search lists, in its order; folders get neither a line
// nor a number. Several files are compressed at once, and each file's lines are logged once it
// was added or failed, so the log reads as if they were added one after the other. A file that
// cannot be added is logged and the run goes on.
void AddFiles(LogSink& log, platform::FolderSearch& search, const char16_t* folder,
              zip::ArchiveHandle* archive, const CollectorTexts& texts) {
    zip::ParallelEntries entries(archive, zip::ParallelEntries::AfterFailure::GoOn);
    int counter = 0;
    for (bool more = true; more; more = search.Next()) {
        const platform::FolderEntry& entry = search.Current();
        if ((entry.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        char16_t filePath[platform::kMaxPath];
        platform::CopyBounded(filePath, folder);
        const bool named = platform::AppendFoundName(filePath, entry.name.c_str());
        auto logFile = [&log, &texts, number = counter, name = entry.name](zip::ArchiveResult r) {
            LogFormatted(log, texts.fileLine, {number, name});
            if (r != zip::ArchiveOk) {
                AddLogLine(log, texts.addFailedLine);
            }
        };
        ++counter;
        // A file no path can name fails; nothing else may be read in its place.
        if (!named) {
            entries.Refuse(zip::ArchiveFileError, logFile);
            continue;
        }
        entries.Add(zip::EntryNameOfFoundName(entry.name), filePath, logFile);
    }
    entries.Finish();
}

void Collect(LogSink& log, const CollectRequest& request, const CollectorTexts& texts) {
    RegistryKey key(platform::kHkeyLocalMachine, request.registryKey, false, 0);
    char16_t folder[platform::kMaxPath];
    const std::u16string baseDir = key.ReadString(u"BaseDir");
    if (!platform::CopyWhole(folder, baseDir)) {
        throw PathNotFoundException(baseDir, 0);
    }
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

    // Without a Desktop, or with a path that does not fit, there is no archive: a bare name
    // would land in the current folder (for an elevated program often the system folder), and a
    // cut path would replace some other file.
    const std::u16string desktop = platform::DesktopFolder();
    char16_t archivePath[platform::kMaxPath] = {};
    const bool placed = !desktop.empty() && platform::CopyWhole(archivePath, desktop) &&
                        platform::AppendPath(archivePath, request.archiveName.c_str());
    zip::ArchiveHandle* archive = placed ? zip::CreateArchive(archivePath) : nullptr;
    const std::u16string intendedPath =
        placed ? std::u16string(archivePath) : JoinForLog(desktop, request.archiveName);

    LogFormatted(log, texts.pathLine, {pattern});
    AddLogLine(log, texts.startLine);
    AddFiles(log, *search, folder, archive, texts);
    search.reset();
    AddLogLine(log, texts.endLine);

    // "Saved" is said only of an archive that exists whole: one that could not be created, or
    // whose central directory did not reach the disk, is reported as not saved.
    const bool created = archive != nullptr;
    const bool closed = zip::CloseArchive(archive) == zip::ArchiveOk;
    LogFormatted(log, created && closed ? texts.savedLine : texts.notSavedLine, {intendedPath});
}

} // namespace

void CollectInto(LogSink& log, const CollectRequest& request, const CollectorTexts& texts) {
    try {
        Collect(log, request, texts);
    } catch (const Exception& exception) {
        LogFailure(log, exception, texts.collectFailedLine);
    }
}

} // namespace ui
