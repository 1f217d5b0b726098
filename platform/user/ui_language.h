#pragma once
// The user-interface language identifier of the user (a Windows language identifier).
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t kLanguageKorean = 1042;    // 0x0412, Korean (Korea)
inline constexpr std::uint16_t kLanguageEnglishUs = 1033; // 0x0409, English (United States)

std::uint16_t UserDefaultUILanguage();

// The language identifier for a POSIX locale name such as "ko_KR.UTF-8". Korean gives 1042;
// every other locale, "C" and the empty name included, gives English (1033).
std::uint16_t LanguageFromLocaleName(std::string_view locale);

} // namespace platform
