#include "platform/user/ui_language.h"

namespace platform {
namespace {

// "ko_KR.UTF-8" -> "ko_KR": the codeset and modifier do not change the language.
std::string_view LanguageAndTerritory(std::string_view locale) {
    const auto end = locale.find_first_of(".@");
    return end == std::string_view::npos ? locale : locale.substr(0, end);
}

} // namespace

std::uint16_t LanguageFromLocaleName(std::string_view locale) {
    const std::string_view name = LanguageAndTerritory(locale);
    if (name == "ko_KR" || name == "ko") {
        return kLanguageKorean;
    }
    return kLanguageEnglishUs;
}

} // namespace platform
