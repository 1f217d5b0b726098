/*
 * Decides whether an archive's path would overwrite a log or add the archive to a later search's
 * matches. One check compares the file already at that path with each log; the other needs only
 * the name and its folder, so it works before the archive exists. An empty answer also covers a
 * log folder that cannot be identified.
 */
#include "logs/archive_among_logs.h"

#include <string>

#include "platform/files/file_attributes.h"
#include "platform/files/file_identity.h"
#include "platform/files/folder_search.h"
#include "platform/paths/found_name.h"
#include "platform/paths/path_buffer.h"
#include "platform/paths/path_file_name.h"

namespace logs {
namespace {

// Whether the archive's own name, in the folder that holds it, is one the search would find
// there.
bool NamedLikeALogThere(std::u16string_view archivePath, const platform::FileIdentity& logFolder) {
    const std::u16string path(archivePath);
    const char16_t* name = platform::FindFileName(path.c_str());
    if (!platform::WildcardMatch(kLogPattern, name)) {
        return false;
    }
    // The subtraction holds only while `name` points into `path`'s own buffer.
    const std::u16string folder = path.substr(0, static_cast<std::size_t>(name - path.c_str()));
    platform::FileIdentity archiveFolder;
    return platform::IdentifyFile(folder, &archiveFolder) && archiveFolder == logFolder;
}

// Whether a file already at the archive's path is one of the logs, reached by another name.
bool IsOneOfTheLogs(std::u16string_view archivePath, const platform::PathBuffer& folder) {
    platform::FileIdentity archive;
    if (!platform::IdentifyFile(archivePath, &archive)) {
        return false;
    }
    platform::FolderSearch search(folder, kLogPattern);
    for (bool more = search.Valid(); more; more = search.Next()) {
        const platform::FolderEntry& match = search.Current();
        if ((match.attributes & platform::kFileAttributeDirectory) != 0) {
            continue;
        }
        // Each match starts from a fresh copy, because appending changes the buffer and names
        // would otherwise pile up.
        platform::PathBuffer path = folder;
        platform::FileIdentity log;
        // A match that cannot be joined or identified is passed over, and the scan goes on.
        if (platform::AppendFoundName(path, match.name.c_str()) &&
            platform::IdentifyFile(path.view(), &log) && log == archive) {
            return true;
        }
    }
    return false;
}

} // namespace

std::u16string ArchiveAmongLogs(std::u16string_view archivePath, const LogFolder& logFolder) {
    platform::PathBuffer folder;
    platform::FileIdentity folderIdentity;
    if (!folder.Assign(logFolder.folder()) ||
        !platform::IdentifyFile(folder.view(), &folderIdentity)) {
        return {};
    }
    // Runs first, so an existing "a.erl" in the log folder, which meets both checks, gets this
    // reason.
    if (IsOneOfTheLogs(archivePath, folder)) {
        return u"the path names one of the logs to collect";
    }
    if (NamedLikeALogThere(archivePath, folderIdentity)) {
        return u"an archive named like a log in the GameGuard folder would be collected as one";
    }
    return {};
}

} // namespace logs
