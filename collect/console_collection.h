#pragma once
// The windowless collection run for one game code; its result is the process exit code.
#include <cstdint>
#include <optional>
#include <string>

// The run's options, each a type of its own so that no two can change places in a call. The
// archive path and the base folder are absent when their options were not given; a present value
// may be empty.
struct ArchivePathOption {
    std::optional<std::u16string> value;
};
struct GameCodeOption {
    std::u16string value;
};
struct BaseFolderOption {
    std::optional<std::u16string> value;
};

// Returns 0 on success, otherwise the code of the failure. Throws nothing.
std::int32_t RunConsoleCollection(const ArchivePathOption& archivePath,
                                  const GameCodeOption& gameCode,
                                  const BaseFolderOption& baseFolder);
