#include "ui/collect_command.h"

#include <initializer_list>

#include "errors/exception.h"
#include "logs/add_logs.h"
#include "logs/install_folder.h"
#include "logs/log_folder.h"
#include "platform/paths/message_path.h"
#include "platform/paths/path_append.h"
#include "platform/paths/path_buffer.h"
#include "platform/text/bounded_text.h"
#include "platform/user/desktop_folder.h"
#include "ui/collector_log.h"
#include "zip/archive.h"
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

// The numbered lines: one per file the search lists, in its order. Several files are compressed
// at once, and each file's lines are logged once it was added or failed, so the log reads as if
// they were added one after the other. A file that cannot be added is logged and the run goes on.
void AddFiles(LogSink& log, logs::LogFolder& logFolder, zip::ArchiveHandle* archive,
              const CollectorTexts& texts) {
    zip::ParallelEntries entries(archive, zip::ParallelEntries::AfterFailure::GoOn);
    logs::AddLogs(logFolder.search(), entries,
                  [&log, &texts](const logs::FoundLog& file, const zip::EntryOutcome& outcome) {
                      LogFormatted(log, texts.fileLine, {file.number, file.name});
                      if (outcome.result != zip::ArchiveOk) {
                          AddLogLine(log, texts.addFailedLine);
                      }
                  });
    logFolder.CloseSearch();
}

void Collect(LogSink& log, const CollectRequest& request, const CollectorTexts& texts) {
    logs::LogFolder logFolder(logs::ReadInstallFolder(request.registryKey), request.subfolder);
    // A missing folder and a folder without a match look the same, and neither gets an archive;
    // nor does a folder whose path does not fit, which would otherwise be cut to some other one.
    if (logFolder.outcome() != logs::LogFolder::Outcome::Found) {
        throw PathNotFoundException(logFolder.folder().empty() ? logFolder.installFolder()
                                                               : std::u16string(logFolder.folder()),
                                    0);
    }

    // Without a Desktop, or with a path that does not fit, there is no archive: a bare name
    // would land in the current folder (for an elevated program often the system folder), and a
    // cut path would replace some other file.
    const std::u16string desktop = platform::DesktopFolder();
    platform::PathBuffer archivePath;
    const bool placed = !desktop.empty() && archivePath.Assign(desktop) &&
                        platform::AppendPath(archivePath, request.archiveName.c_str());
    zip::ArchiveHandle* archive = placed ? zip::CreateArchive(archivePath.view()) : nullptr;
    const std::u16string intendedPath =
        placed ? std::u16string(archivePath.view())
               : platform::JoinForMessage(desktop, request.archiveName);

    LogFormatted(log, texts.pathLine, {logFolder.pattern()});
    AddLogLine(log, texts.startLine);
    AddFiles(log, logFolder, archive, texts);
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
