#pragma once
// The registry file of the Linux port, in the registry export text format: a header line,
// "[HKEY_LOCAL_MACHINE\...]" sections and value lines ("Name"="text", dword:, hex:, hex(N):, @ for
// the default value, hex data continued over lines ending in a backslash). Read as UTF-8 or as
// UTF-16LE with a byte-order mark. Names compare without regard to case, as on Windows.
//
// Nothing here touches the file system, so that any byte string can be fed to the reader.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry_store {

struct Value {
    std::u16string name; // empty for the default value
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct Key {
    std::u16string path; // the root's full name, then the key path: "HKEY_LOCAL_MACHINE\SOFTWARE\A"
    std::vector<Value> values;
};

enum class Encoding { Utf8, Utf8WithMark, Utf16Le };

struct Document {
    Encoding encoding = Encoding::Utf8;
    bool crlf = false;            // lines end in "\r\n" rather than "\n"
    bool endsWithNewline = false; // the last line is terminated
    std::vector<Key> keys;        // one entry per key; repeated sections are merged into it
    std::map<std::u16string, size_t> index; // folded path to position in `keys`
};

struct ParseResult {
    bool ok = false;
    Document document;
    std::string problem; // what is wrong, with its line number when there is one
};

// The header every file begins with.
constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";

ParseResult Parse(std::string_view bytes);

// Case folding for names, covering the alphabets that have case in the Basic Multilingual Plane's
// first blocks (ASCII, Latin-1, Greek, Cyrillic).
std::u16string Fold(std::u16string_view text);

const Key* FindKey(const Document& document, std::u16string_view path);
// A key exists when it has a section or when a section lies below it.
bool KeyExists(const Document& document, std::u16string_view path);
// The last value of that name wins, as when the file is imported.
const Value* FindValue(const Key& key, std::u16string_view name);

// The full name of a predefined root ("HKEY_LOCAL_MACHINE") or empty when `root` is none.
std::u16string_view RootName(uintptr_t root);
// Whether `path` starts with a root name and has no empty parts.
bool IsValidKeyPath(std::u16string_view path);

// `original` kept byte for byte, followed by a section for `path` in the file's own encoding and
// line ending. `document` is what Parse made of `original`.
std::string AppendSection(std::string_view original, const Document& document,
                          std::u16string_view path);
// A new file holding the header and one section for `path`.
std::string NewFile(std::u16string_view path);

} // namespace platform::registry_store
