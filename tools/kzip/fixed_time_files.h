#pragma once
// The system's files, reporting one fixed moment as every file's three times: what kzip --time
// hands the archive writer.
#include <cstdint>
#include <memory>

#include "platform/files/file.h"

namespace kzip {

class FixedTimeFiles final : public platform::FileSystem {
public:
    // `secondsSince1970` in UTC.
    FixedTimeFiles(platform::FileSystem& files, std::uint32_t secondsSince1970);

    std::unique_ptr<platform::File> OpenForRead(std::u16string_view path) override;
    std::unique_ptr<platform::File> CreateForWrite(std::u16string_view path) override;

private:
    platform::FileSystem& files_;
    platform::FileTime time_;
};

} // namespace kzip
