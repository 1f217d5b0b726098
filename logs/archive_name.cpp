/*
 * Appends the suffix unconditionally: an empty stem gives just "_erl.zip".
 */
#include "logs/archive_name.h"

namespace logs {

std::u16string ArchiveFileName(std::u16string_view stem) {
    std::u16string name(stem);
    name += u"_erl.zip";
    return name;
}

} // namespace logs
