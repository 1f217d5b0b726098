#include "zip/format/entry_name.h"

#include "platform/text/ascii_case.h"
#include "platform/text/text.h"
#include "zip/format/archive_entry.h"

namespace zip {
namespace {

constexpr std::u16string_view kStoredSuffixes[] = {u".Z",   u".zip", u".zoo", u".arc",
                                                   u".lzh", u".arj", u".gz",  u".tgz"};

std::u16string Replaced(std::u16string text, char16_t from, char16_t to) {
    for (char16_t& unit : text) {
        if (unit == from) {
            unit = to;
        }
    }
    return text;
}

// Cut between characters: half a surrogate pair would reach the name as U+FFFD.
std::u16string CutToUnits(std::u16string_view text, std::size_t units) {
    std::u16string name(text);
    if (name.size() > units) {
        name.resize(units);
        if (platform::IsHighSurrogate(name.back())) {
            name.pop_back();
        }
    }
    return name;
}

// Cut at a character boundary, so that a reader never meets half a character.
std::string CutToMaxBytes(std::string utf8) {
    if (utf8.size() <= kMaxNameBytes) {
        return utf8;
    }
    std::size_t end = kMaxNameBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        --end;
    }
    utf8.resize(end);
    return utf8;
}

bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::u16string EntryNameOfFoundName(std::u16string_view foundName) {
    return Replaced(CutToUnits(foundName, kEntryNameUnits), u'\\', u'_');
}

HeaderName HeaderNameOf(std::u16string_view entryName) {
    HeaderName name;
    name.units = Replaced(CutToUnits(entryName.substr(0, entryName.find(u'\0')), kMaxNameUnits),
                          u'\\', u'/');
    name.utf8 = CutToMaxBytes(platform::ToUtf8(name.units));
    // A name beyond ASCII is marked as UTF-8, or readers would show it in an old code page.
    name.utf8Flag = IsAscii(name.utf8) ? 0 : kFlagUtf8Name;
    name.method = IsStoredName(name.units) ? kMethodStored : kMethodDeflate;
    return name;
}

bool IsStoredName(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) {
        return false;
    }
    const std::u16string_view suffix = name.substr(dot);
    for (std::u16string_view stored : kStoredSuffixes) {
        if (platform::EqualIgnoringAsciiCase(suffix, stored)) {
            return true;
        }
    }
    return false;
}

} // namespace zip
