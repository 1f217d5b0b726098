#pragma once
// The windowless collection run for one game code; its result is the process exit code.
#include <cstdint>
#include <optional>
#include <string>

// `archivePath` and `baseFolder` are absent when their options were not given; a present value
// may be empty. Returns 0 on success, otherwise the code of the failure. Throws nothing.
std::int32_t RunConsoleCollection(const std::optional<std::u16string>& archivePath,
                                  const std::u16string& gameCode,
                                  const std::optional<std::u16string>& baseFolder);
