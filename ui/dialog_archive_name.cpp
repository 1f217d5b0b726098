#include "ui/dialog_archive_name.h"

#include "logs/archive_name.h"

namespace ui {

// Without bits radios there is one archive per game; with them, one per game and client.
std::u16string DialogArchiveName(std::u16string_view archivePrefix, bool namesBits,
                                 catalog::Bits bits) {
    std::u16string stem(archivePrefix);
    if (namesBits) {
        stem += bits == catalog::Bits::X64 ? u"_x64" : u"_x86";
    }
    return logs::ArchiveFileName(stem);
}

} // namespace ui
