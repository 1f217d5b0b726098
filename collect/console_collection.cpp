#include "collect/console_collection.h"

#include <memory>
#include <utility>

#include "catalog/game_catalog.h"
#include "collect/console_report.h"
#include "collect/exit_codes.h"
#include "errors/exception.h"
#include "platform/ascii_case.h"
#include "platform/bounded_text.h"
#include "platform/console.h"
#include "platform/copy_whole.h"
#include "platform/current_directory.h"
#include "platform/file.h"
#include "platform/folder_search.h"
#include "platform/found_name.h"
#include "platform/path_append.h"
#include "platform/path_buffer.h"
#include "platform/registry.h"
#include "platform/system_error.h"
#include "platform/text.h"
#include "registry/registry_key.h"
#include "zip/archive.h"
#include "zip/format/entry_name.h"
#include "zip/parallel/parallel_entries.h"

namespace {

using PathBuffer = char16_t[platform::kMaxPath];

// A failure of the run: its exit code and what the console line says about it.
class RunFailure {
public:
    RunFailure(std::u16string what, std::int32_t code) : what_(std::move(what)), code_(code) {}
    const std::u16string& what() const { return what_; }
    std::int32_t code() const { return code_; }

private:
    std::u16string what_;
    std::int32_t code_;
};

// The install folder: the given base folder, else "BaseDir" of the game's key. The key is
// closed again before the folder is searched.
std::u16string InstallFolderOf(const catalog::ConsoleGame& game,
                               const std::optional<std::u16string>& baseFolder) {
    if (baseFolder) {
        return *baseFolder;
    }
    RegistryKey key(platform::kHkeyLocalMachine, platform::Widen(game.keyPath), false, 0);
    try {
        return key.ReadString(u"BaseDir");
    } catch (const Exception& failure) {
        throw RunFailure(u"cannot read the install folder from " +
                             collect::Quoted(key.ValueName(u"BaseDir")),
                         failure.code());
    }
}

// The given archive path as it stands, else the code's archive name in the current directory.
// A path that does not fit is refused whole: a cut one would name some other file, which would
// be deleted and replaced.
void ChooseArchivePath(const std::optional<std::u16string>& archivePath, const std::u16string& code,
                       PathBuffer& archive) {
    if (archivePath) {
        if (!platform::CopyWhole(archive, *archivePath)) {
            throw RunFailure(u"cannot create " + collect::Quoted(*archivePath) +
                                 u": the path is too long",
                             collect::kExitNoArchive);
        }
        return;
    }
    const std::u16string name = MakeConsoleArchiveName(code);
    const std::u16string current = platform::CurrentDirectory();
    if (current.empty()) {
        throw RunFailure(u"cannot create " + collect::Quoted(name) +
                             u": the current folder cannot be read",
                         collect::kExitNoArchive);
    }
    if (!platform::CopyWhole(archive, current) || !platform::AppendPath(archive, name.c_str())) {
        throw RunFailure(u"cannot create " + collect::Quoted(name) + u" in " +
                             collect::Quoted(current) + u": the path is too long",
                         collect::kExitNoArchive);
    }
}

struct Collection {
    zip::ArchiveResult result = zip::ArchiveOk;
    std::size_t added = 0;
    std::u16string failedPath; // the source whose entry failed
};

// Adds every file the search returns, in its order, under its bare name, several compressed at
// once. Stops at the first file that cannot be added; no file after it reaches the archive.
Collection AddMatches(platform::FolderSearch& search, const PathBuffer& folder,
                      zip::ArchiveHandle* archive) {
    Collection collection;
    zip::ParallelEntries entries(archive, zip::ParallelEntries::AfterFailure::Stop);
    // Told in the search's order, once each entry was written or failed.
    auto outcomeOf = [&collection](std::u16string path) {
        return [&collection, path = std::move(path)](zip::ArchiveResult result) {
            if (result == zip::ArchiveOk) {
                ++collection.added;
            } else {
                collection.result = result;
                collection.failedPath = path;
            }
        };
    };
    do {
        const platform::FolderEntry& match = search.Current();
        if ((match.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        PathBuffer source = {};
        platform::CopyBounded(source, folder);
        if (!platform::AppendFoundName(source, match.name.c_str())) {
            // No path names this file: it cannot be opened, and no other file may stand in.
            entries.Refuse(zip::ArchiveFileError,
                           outcomeOf(std::u16string(folder) + u"/" + match.name));
            break;
        }
        if (!entries.Add(zip::EntryNameOfFoundName(match.name), source, outcomeOf(source))) {
            break;
        }
    } while (search.Next());
    entries.Finish();
    return collection;
}

std::u16string SourceFailure(const Collection& collection, std::uint32_t systemError) {
    const std::u16string action =
        collection.result == zip::ArchiveFileError ? u"cannot read " : u"cannot add ";
    return collect::WithReason(action + collect::Quoted(collection.failedPath), systemError);
}

std::u16string Collect(const std::optional<std::u16string>& archivePath, const std::u16string& code,
                       const std::optional<std::u16string>& baseFolder) {
    const catalog::ConsoleGame* game = catalog::FindConsoleGame(code);
    if (game == nullptr) {
        throw RunFailure(code.empty() ? std::u16string(u"no game code given")
                                      : u"unknown game code " + collect::Quoted(code),
                         collect::kExitUnknownGame);
    }

    const std::u16string installFolder = InstallFolderOf(*game, baseFolder);
    // A cut or failed join would leave another path, or an empty one that searches the current
    // directory: a folder too long to search is a folder not found.
    const std::u16string tooLong =
        u"no \"*.erl\" files in " + collect::Quoted(installFolder) + u": the path is too long";
    PathBuffer folder = {};
    if (!platform::CopyWhole(folder, installFolder) ||
        !platform::AppendPath(folder, platform::Widen(game->subfolder).c_str())) {
        throw RunFailure(tooLong, collect::kExitNoLogs);
    }
    PathBuffer pattern = {};
    platform::CopyBounded(pattern, folder);
    if (!platform::AppendPath(pattern, u"*.erl")) {
        throw RunFailure(tooLong, collect::kExitNoLogs);
    }

    platform::ClearSystemError();
    auto search = std::make_unique<platform::FolderSearch>(pattern);
    if (!search->Valid()) {
        throw RunFailure(collect::WithReason(u"no \"*.erl\" files in " + collect::Quoted(folder),
                                             platform::LastSystemError()),
                         collect::kExitNoLogs);
    }

    // Only now that there is something to collect may an earlier archive go.
    PathBuffer archive = {};
    ChooseArchivePath(archivePath, code, archive);
    platform::DeleteFileW(archive);
    std::uint32_t createError = 0;
    zip::ArchiveHandle* handle = zip::CreateArchive(archive, platform::SystemFiles(), &createError);
    if (handle == nullptr) {
        throw RunFailure(
            collect::WithReason(u"cannot create " + collect::Quoted(archive), createError),
            collect::kExitNoArchive);
    }

    const Collection collection = AddMatches(*search, folder, handle);
    search.reset();
    const std::uint32_t addError = zip::ArchiveSystemError(handle);
    // Also closes what the failing entry left, so the archive keeps the entries before it.
    const zip::ArchiveResult closed = zip::CloseArchive(handle);
    if (collection.result != zip::ArchiveOk) {
        const std::int32_t exitCode = collect::ExitCodeOf(collection.result);
        throw RunFailure(
            exitCode == collect::kExitWriteFailed
                ? collect::WithReason(u"cannot write " + collect::Quoted(archive), addError)
                : SourceFailure(collection, addError),
            exitCode);
    }
    // An archive whose end never reached the disk is no success even when there was nothing to
    // add.
    if (closed != zip::ArchiveOk) {
        throw RunFailure(u"cannot write " + collect::Quoted(archive), collect::ExitCodeOf(closed));
    }
    return collect::SuccessLine(code, archive, collection.added);
}

} // namespace

std::int32_t RunConsoleCollection(const std::optional<std::u16string>& archivePath,
                                  const std::u16string& gameCode,
                                  const std::optional<std::u16string>& baseFolder) {
    const std::u16string code = platform::AsciiUpperCased(gameCode);
    try {
        platform::WriteConsoleText(Collect(archivePath, code, baseFolder),
                                   platform::ConsoleStream::Error);
        return collect::kExitSuccess;
    } catch (const RunFailure& failure) {
        platform::WriteConsoleText(collect::FailureLine(code, failure.what(), failure.code()),
                                   platform::ConsoleStream::Error);
        return failure.code();
    } catch (const Exception& failure) {
        platform::WriteConsoleText(collect::FailureLine(code, failure.message(), failure.code()),
                                   platform::ConsoleStream::Error);
        return failure.code();
    }
}

std::u16string MakeConsoleArchiveName(const std::u16string& gameCode) {
    return gameCode + u"_erl.zip";
}
