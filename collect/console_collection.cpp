#include "collect/console_collection.h"

#include <memory>

#include "catalog/game_catalog.h"
#include "collect/exit_codes.h"
#include "errors/exception.h"
#include "platform/ascii_case.h"
#include "platform/bounded_text.h"
#include "platform/current_directory.h"
#include "platform/file.h"
#include "platform/folder_search.h"
#include "platform/path_append.h"
#include "platform/path_buffer.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registry/registry_key.h"
#include "zip/archive.h"
#include "zip/entry_name.h"

namespace {

using PathBuffer = char16_t[platform::kMaxPath];

// The install folder: the given base folder, else "BaseDir" of the game's key. The key is
// closed again before the folder is searched.
void ReadInstallFolder(const catalog::ConsoleGame& game,
                       const std::optional<std::u16string>& baseFolder, PathBuffer& folder) {
    if (baseFolder) {
        platform::CopyBounded(folder, *baseFolder);
        return;
    }
    RegistryKey key(platform::kHkeyLocalMachine, platform::Widen(game.keyPath), false, 0);
    platform::CopyBounded(folder, key.ReadString(u"BaseDir"));
}

// The given archive path as it stands, else the code's archive name in the current directory.
void ChooseArchivePath(const std::optional<std::u16string>& archivePath, const std::u16string& code,
                       PathBuffer& archive) {
    if (archivePath) {
        platform::CopyBounded(archive, *archivePath);
        return;
    }
    platform::CopyBounded(archive, platform::CurrentDirectory());
    platform::AppendPath(archive, MakeConsoleArchiveName(code).c_str());
}

// Adds every file the search returns, in its order, under its bare name. Stops at the first
// file that cannot be added and returns that result.
zip::ArchiveResult AddMatches(platform::FolderSearch& search, const PathBuffer& folder,
                              zip::ArchiveHandle* archive) {
    do {
        const platform::FolderEntry& match = search.Current();
        if ((match.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        PathBuffer source = {};
        platform::CopyBounded(source, folder);
        platform::AppendPath(source, match.name.c_str());
        const zip::ArchiveResult result =
            zip::AddArchiveEntry(archive, zip::EntryNameOf(match.name), source);
        if (result != zip::ArchiveOk) {
            return result;
        }
    } while (search.Next());
    return zip::ArchiveOk;
}

std::int32_t Collect(const std::optional<std::u16string>& archivePath,
                     const std::u16string& gameCode,
                     const std::optional<std::u16string>& baseFolder) {
    const std::u16string code = platform::AsciiUpperCased(gameCode);
    const catalog::ConsoleGame* game = catalog::FindConsoleGame(code);
    if (game == nullptr) {
        throw Exception(u"Not found gameCode code.", collect::kExitUnknownGame);
    }

    PathBuffer folder = {};
    ReadInstallFolder(*game, baseFolder, folder);
    // A join that does not fit leaves an empty path, and searching that would collect whatever
    // logs lie in the current directory: a folder too long to search is a folder not found.
    const std::u16string installFolder = folder;
    if (!platform::AppendPath(folder, platform::Widen(game->subfolder).c_str())) {
        throw PathNotFoundException(installFolder, collect::kExitNoLogs);
    }
    PathBuffer pattern = {};
    platform::CopyBounded(pattern, folder);
    if (!platform::AppendPath(pattern, u"*.erl")) {
        throw PathNotFoundException(folder, collect::kExitNoLogs);
    }

    auto search = std::make_unique<platform::FolderSearch>(pattern);
    if (!search->Valid()) {
        throw PathNotFoundException(folder, collect::kExitNoLogs);
    }

    // Only now that there is something to collect may an earlier archive go.
    PathBuffer archive = {};
    ChooseArchivePath(archivePath, code, archive);
    platform::DeleteFileW(archive);
    zip::ArchiveHandle* handle = zip::CreateArchive(archive);

    const zip::ArchiveResult added = AddMatches(*search, folder, handle);
    search.reset();
    // Also closes what the failing entry left, so the archive keeps the entries before it.
    const zip::ArchiveResult closed = zip::CloseArchive(handle);
    if (added != zip::ArchiveOk) {
        throw Exception(u"ZipError", collect::ExitCodeOf(added));
    }
    // An archive whose end never reached the disk, or one that was never created, is no
    // success even when there was nothing to add.
    if (closed != zip::ArchiveOk) {
        throw Exception(u"ZipError", collect::ExitCodeOf(closed));
    }
    return collect::kExitSuccess;
}

} // namespace

std::int32_t RunConsoleCollection(const std::optional<std::u16string>& archivePath,
                                  const std::u16string& gameCode,
                                  const std::optional<std::u16string>& baseFolder) {
    try {
        return Collect(archivePath, gameCode, baseFolder);
    } catch (const Exception& failure) {
        return failure.code();
    }
}

std::u16string MakeConsoleArchiveName(const std::u16string& gameCode) {
    return gameCode + u"_erl.zip";
}
