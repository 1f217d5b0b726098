#include "zip/format/entry_name.h"

namespace zip {

std::u16string EntryNameOf(std::u16string_view fileName) {
    return std::u16string(fileName.substr(0, kEntryNameUnits));
}

} // namespace zip
