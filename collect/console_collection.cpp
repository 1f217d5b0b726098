#include "collect/console_collection.h"

#include <memory>

#include "catalog/game_catalog.h"
#include "collect/console_report.h"
#include "collect/exit_codes.h"
#include "errors/exception.h"
#include "logs/add_logs.h"
#include "logs/archive_among_logs.h"
#include "logs/archive_name.h"
#include "logs/install_folder.h"
#include "logs/log_folder.h"
#include "platform/files/file.h"
#include "platform/paths/path_append.h"
#include "platform/paths/path_buffer.h"
#include "platform/process/console.h"
#include "platform/process/current_directory.h"
#include "platform/system_error.h"
#include "platform/text/ascii_case.h"
#include "platform/text/text.h"
#include "zip/archive.h"
#include "zip/parallel/parallel_entries.h"

namespace {

// The install folder: the given base folder, else "BaseDir" of the game's key.
std::u16string InstallFolderOf(const catalog::ConsoleGame& game,
                               const std::optional<std::u16string>& baseFolder) {
    if (baseFolder) {
        return *baseFolder;
    }
    const std::u16string keyPath = platform::Widen(game.keyPath);
    const std::u16string what = u"cannot read the install folder from " +
                                collect::Quoted(logs::InstallFolderValueName(keyPath)) + u": ";
    try {
        return logs::ReadInstallFolder(keyPath);
    } catch (const NotFoundException& failure) {
        throw Exception(what + u"the value is missing or is not a string", failure.code(), failure);
    } catch (const Exception& failure) {
        throw Exception(what + u"the key cannot be opened or created", failure.code(), failure);
    }
}

// The given archive path as it stands, else the code's archive name in the current directory.
// A path that does not fit is refused whole: a cut one would name some other file, which would
// be deleted and replaced.
void ChooseArchivePath(const std::optional<std::u16string>& archivePath, const std::u16string& code,
                       platform::PathBuffer& archive) {
    if (archivePath) {
        if (!archive.Assign(*archivePath)) {
            throw Exception(u"cannot create " + collect::Quoted(*archivePath) +
                                u": the path is too long",
                            collect::kExitNoArchive);
        }
        return;
    }
    const std::u16string name = logs::ArchiveFileName(code);
    const std::u16string current = platform::CurrentDirectory();
    if (current.empty()) {
        throw Exception(u"cannot create " + collect::Quoted(name) +
                            u": the current folder cannot be read",
                        collect::kExitNoArchive);
    }
    if (!archive.Assign(current) || !platform::AppendPath(archive, name.c_str())) {
        throw Exception(u"cannot create " + collect::Quoted(name) + u" in " +
                            collect::Quoted(current) + u": the path is too long",
                        collect::kExitNoArchive);
    }
}

struct Collection {
    std::size_t added = 0;
    logs::FoundLog failed;     // the file whose entry failed
    zip::EntryOutcome failure; // how it failed; ArchiveOk when nothing failed
};

// Every file the search lists, in its order, under its bare name, several compressed at once. The
// first file that cannot be added ends the run; no file after it reaches the archive.
Collection AddLogs(logs::LogFolder& logFolder, zip::ArchiveHandle* archive, unsigned threads) {
    Collection collection;
    zip::ParallelEntries entries(archive, zip::ParallelEntries::AfterFailure::Stop, threads);
    logs::AddLogs(logFolder.search(), entries,
                  [&collection](const logs::FoundLog& log, const zip::EntryOutcome& outcome) {
                      if (outcome.result == zip::ArchiveOk) {
                          ++collection.added;
                      } else {
                          collection.failed = log;
                          collection.failure = outcome;
                      }
                  });
    logFolder.CloseSearch();
    return collection;
}

std::u16string FailureOf(const Collection& collection, std::u16string_view archive,
                         std::int32_t exitCode) {
    // A log too large for any archive is the log's fault, not the archive's.
    if (exitCode == collect::kExitWriteFailed &&
        collection.failure.systemError != platform::kFileTooLarge) {
        return collect::WithReason(u"cannot write " + collect::Quoted(archive),
                                   collection.failure.systemError);
    }
    const std::u16string action =
        collection.failure.result == zip::ArchiveFileError ? u"cannot read " : u"cannot add ";
    return collect::WithReason(action + collect::Quoted(collection.failed.path),
                               collection.failure.systemError);
}

std::u16string Collect(const std::optional<std::u16string>& archivePath, const std::u16string& code,
                       const std::optional<std::u16string>& baseFolder, unsigned threads) {
    const catalog::ConsoleGame* game = catalog::FindConsoleGame(code);
    if (game == nullptr) {
        throw Exception(code.empty() ? std::u16string(u"no game code given")
                                     : u"unknown game code " + collect::Quoted(code),
                        collect::kExitUnknownGame);
    }

    logs::LogFolder logFolder(InstallFolderOf(*game, baseFolder), game->subfolder);
    switch (logFolder.outcome()) {
    case logs::LogFolder::Outcome::Found:
        break;
    case logs::LogFolder::Outcome::PathTooLong:
        throw Exception(u"no \"*.erl\" files in " + collect::Quoted(logFolder.installFolder()) +
                            u": the path is too long",
                        collect::kExitNoLogs);
    case logs::LogFolder::Outcome::NotFound:
        throw Exception(
            collect::WithReason(u"no \"*.erl\" files in " + collect::Quoted(logFolder.folder()),
                                logFolder.systemError()),
            collect::kExitNoLogs);
    }

    // Only now that there is something to collect may an earlier archive go.
    platform::PathBuffer archiveBuffer;
    ChooseArchivePath(archivePath, code, archiveBuffer);
    const std::u16string_view archive = archiveBuffer.view();
    // Refused before the deletion: the file there may be a log.
    if (const std::u16string why = logs::ArchiveAmongLogs(archive, logFolder); !why.empty()) {
        throw Exception(u"cannot create " + collect::Quoted(archive) + u": " + why,
                        collect::kExitNoArchive);
    }
    platform::DeleteFileW(archive);
    std::uint32_t createError = 0;
    zip::ArchiveHandle* handle = zip::CreateArchive(archive, platform::Files(), &createError);
    if (handle == nullptr) {
        throw Exception(
            collect::WithReason(u"cannot create " + collect::Quoted(archive), createError),
            collect::kExitNoArchive);
    }

    const Collection collection = AddLogs(logFolder, handle, threads);
    // Also closes what the failing entry left, so the archive keeps the entries before it.
    std::uint32_t closeError = 0;
    const zip::ArchiveResult closed = zip::CloseArchive(handle, &closeError);
    if (collection.failure.result != zip::ArchiveOk) {
        const std::int32_t exitCode = collect::ExitCodeOf(collection.failure.result);
        throw Exception(FailureOf(collection, archive, exitCode), exitCode);
    }
    // An archive whose end never reached the disk is no success even when there was nothing to
    // add.
    if (closed != zip::ArchiveOk) {
        throw Exception(
            collect::WithReason(u"cannot write " + collect::Quoted(archive), closeError),
            collect::ExitCodeOf(closed));
    }
    return collect::SuccessLine(code, archive, collection.added);
}

} // namespace

std::int32_t RunConsoleCollection(const ArchivePathOption& archivePath,
                                  const GameCodeOption& gameCode,
                                  const BaseFolderOption& baseFolder) {
    const std::u16string code = platform::AsciiUpperCased(gameCode.value);
    // A setting that cannot be taken is told, not fatal: the logs are collected all the same.
    const zip::ThreadChoice threads = zip::ChooseCompressionThreads();
    if (!threads.problem.empty()) {
        platform::WriteConsoleText(collect::NoticeLine(code, platform::FromUtf8(threads.problem)),
                                   platform::ConsoleStream::Error);
    }
    try {
        platform::WriteConsoleText(
            Collect(archivePath.value, code, baseFolder.value, threads.threads),
            platform::ConsoleStream::Error);
        return collect::kExitSuccess;
    } catch (const Exception& failure) {
        // The run's own failures and those of the layers below alike: the code is the exit code,
        // the message what the line says.
        platform::WriteConsoleText(collect::FailureLine(code, failure.message(), failure.code()),
                                   platform::ConsoleStream::Error);
        return failure.code();
    }
}
