#include "platform/files/folder_search_backend.h"

#include "platform/files/posix/file_name_bytes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace platform {
namespace {

class SystemSearch final : public FolderSearch::Backend {
public:
    explicit SystemSearch(const FolderSearch& search)
        : folder_(search.folder().empty() ? std::string(".") : ToFileName(search.folder().view())),
          names_(search.names()) {
        directory_ = ::opendir(folder_.c_str());
        valid_ = directory_ != nullptr && Advance();
    }

    ~SystemSearch() override {
        if (directory_ != nullptr) {
            ::closedir(directory_);
        }
    }

    SystemSearch(const SystemSearch&) = delete;
    SystemSearch& operator=(const SystemSearch&) = delete;

    bool Valid() const override { return valid_; }
    const FolderEntry& Current() const override { return current_; }

    bool Advance() override {
        if (directory_ == nullptr) {
            return false;
        }
        while (const dirent* entry = ::readdir(directory_)) {
            std::u16string name = FromFileName(entry->d_name);
            if (WildcardMatch(names_, name)) {
                current_.name = std::move(name);
                current_.attributes = AttributesOf(*entry);
                return true;
            }
        }
        return false;
    }

private:
    // The folder tells most entries' kind itself, so a collection of thousands of logs asks
    // nothing more per file; a link, and an entry of a file system that does not say, is followed
    // to what it names, as Windows shows a link's target.
    std::uint32_t AttributesOf(const dirent& entry) const {
        if (entry.d_type == DT_DIR) {
            return kFileAttributeDirectory;
        }
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
            return kFileAttributeNormal;
        }
        std::string path = folder_;
        if (path.back() != '/') {
            path += '/';
        }
        path += entry.d_name;
        struct stat status;
        const bool isFolder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        return isFolder ? kFileAttributeDirectory : kFileAttributeNormal;
    }

    std::string folder_;
    const std::u16string& names_;
    DIR* directory_ = nullptr;
    FolderEntry current_;
    bool valid_ = false;
};

} // namespace

std::unique_ptr<FolderSearch::Backend> FolderSearch::Backend::Open(const FolderSearch& search) {
    return std::make_unique<SystemSearch>(search);
}

} // namespace platform
