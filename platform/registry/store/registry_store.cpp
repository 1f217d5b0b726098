/*
 * Turns the bytes of a registry export text into a Document in two stages: Decode settles the
 * encoding and yields UTF-16 text, then a Parser walks it line by line and fills the keys and
 * their index. The first problem ends the reading, and the caller gets a message with an empty
 * Document. Key lookups go through Fold, because the index holds folded paths while the keys keep
 * the spelling first read. AppendSection relies on the encoding, line end and last-line state that
 * Parse recorded.
 */
#include "platform/registry/store/registry_store.h"

#include <optional>

#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace platform::registry_store {
namespace {

// Moves a lower-case unit to its capital by the fixed distance between the two in its block. One
// unit gives one unit, so folding never changes a length and prefixes keep their positions.
char16_t FoldUnit(char16_t u) {
    if (u >= u'a' && u <= u'z')
        return u - 0x20;
    // 0xF7 is the division sign, which sits among the small letters but has no capital. 0xFF is
    // left out because its capital is not in Latin-1.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return u - 0x20;
    // 0x3C2 is the final sigma: the position 0x20 below it is unassigned, so it stays as it is and
    // does not equal the ordinary sigma.
    if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2)
        return u - 0x20;
    if (u >= 0x430 && u <= 0x44F)
        return u - 0x20;
    // These letters lie 0x50 above their capitals: 0x451 becomes 0x401.
    if (u >= 0x450 && u <= 0x45F)
        return u - 0x50;
    return u;
}

// Gives the same answer as comparing Fold(a) with Fold(b), without building the two copies.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldUnit(a[i]) != FoldUnit(b[i]))
            return false;
    }
    return true;
}

// A stray carriage return counts as blank space, so that a file whose last line ends in one still
// reads the same once a line end is added after it.
bool IsSpace(char16_t u) {
    return u == u' ' || u == u'\t' || u == u'\r';
}

std::u16string_view TrimLeft(std::u16string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

std::u16string_view TrimRight(std::u16string_view s) {
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char16_t u) {
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

// ---- Turning the bytes into UTF-16 text ----

struct Decoded {
    std::u16string text;
    Encoding encoding = Encoding::Utf8;
    // Empty means success. Parse tests this and not the text, since empty input decodes to empty
    // text without a problem.
    std::string problem;
};

// The byte-order mark chooses the encoding, with UTF-8 when there is none. The mark stays out of
// the text, because ReadHeader compares from the very first unit.
Decoded Decode(std::string_view bytes) {
    Decoded out;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
        out.problem = "UTF-16 big-endian text is not supported; save the file as UTF-16LE or UTF-8";
        return out;
    }
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        out.encoding = Encoding::Utf16Le;
        // Must come before the loop, which reads bytes[i + 1] and would run past the end on an odd
        // count.
        if (bytes.size() % 2 != 0) {
            out.problem = "UTF-16 text ends in half a character (odd number of bytes)";
            return out;
        }
        // Low byte first: the bytes 41 04 become 0x0441.
        for (size_t i = 2; i < bytes.size(); i += 2)
            out.text.push_back(
                static_cast<char16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        return out;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.encoding = Encoding::Utf8WithMark;
        bytes.remove_prefix(3);
    }
    // A zero byte is valid UTF-8, so UTF-16 text of plain ASCII without a mark would pass the
    // round trip below and fail later with a less helpful message.
    if (bytes.find('\0') != std::string_view::npos) {
        out.problem = "the text holds null bytes: UTF-16 needs a byte-order mark";
        return out;
    }
    out.text = FromUtf8(bytes);
    // Valid UTF-8 survives the round trip unchanged; anything else was replaced on the way in.
    if (ToUtf8(out.text) != bytes)
        out.problem = "the text is not valid UTF-8";
    return out;
}

// ---- Reading the lines ----

class Parser {
public:
    // Keeps only a view, so the text must outlive the Parser.
    explicit Parser(std::u16string_view text) : text(text) {}

    // Good for one run, as the position is not reset. On failure the document may already hold
    // some keys; Parse discards them.
    bool Run(Document& document) {
        if (!ReadHeader())
            return false;
        std::u16string_view line;
        while (NextLine(line)) {
            if (!ParseLine(line, document))
                return false;
        }
        return true;
    }

    std::string problem;
    // Taken from the first line alone, whatever the later lines end in.
    bool crlf = false;
    // Rewritten at each line read, so it describes the file's last line once Run has succeeded.
    bool endsWithNewline = false;

private:
    // Yields a line without its '\n' and without one '\r' before that. Text ending in '\n' gives
    // no extra empty line: "a\nb\n" is two lines. Continuation lines of hex data are counted too,
    // so error messages name physical lines.
    bool NextLine(std::u16string_view& line) {
        if (position >= text.size())
            return false;
        const size_t end = text.find(u'\n', position);
        ++lineNumber;
        if (end == std::u16string_view::npos) {
            line = text.substr(position);
            position = text.size();
            endsWithNewline = false;
        } else {
            line = text.substr(position, end - position);
            position = end + 1;
            endsWithNewline = true;
        }
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
            if (lineNumber == 1)
                crlf = true;
        }
        return true;
    }

    // Returns false so that a caller can report and give up in one statement. The number is that
    // of the line last read.
    bool Fail(const std::string& what) {
        problem = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    // Blanks after the header are accepted; blanks before it or a different letter case are not.
    bool ReadHeader() {
        std::u16string_view line;
        if (!NextLine(line)) {
            problem = "the file is empty; it must begin with \"" + ToUtf8(kHeader) + "\"";
            return false;
        }
        if (TrimRight(line) != kHeader)
            return Fail("the file must begin with \"" + ToUtf8(kHeader) + "\"");
        return true;
    }

    // The first unit after leading blanks decides the kind of line. A value line keeps its
    // trailing blanks here, as the parser for each data form deals with them.
    bool ParseLine(std::u16string_view line, Document& document) {
        const std::u16string_view body = TrimLeft(line);
        if (body.empty() || body.front() == u';')
            return true;
        if (body.front() == u'[')
            return ParseSection(TrimRight(body), document);
        if (body.front() == u'"' || body.front() == u'@')
            return ParseValue(body, document);
        return Fail("expected a [key] line or a value line");
    }

    bool ParseSection(std::u16string_view line, Document& document) {
        // A lone "[" fails here as well, its last unit being the '['. Past this test the line has
        // at least two units, so size() - 2 cannot wrap.
        if (line.back() != u']')
            return Fail("a key line must end with ']'");
        const std::u16string_view path = line.substr(1, line.size() - 2);
        // Tested before IsValidKeyPath, which would refuse the path too but with a message that
        // misses the point.
        if (!path.empty() && path.front() == u'-')
            return Fail("lines that delete a key are not supported");
        if (!IsValidKeyPath(path))
            return Fail("the key must start with a root such as HKEY_LOCAL_MACHINE and have no "
                        "empty parts");
        const std::u16string folded = Fold(path);
        const auto found = document.index.find(folded);
        // A path seen before, in whatever case, makes its existing key current again, so further
        // values join that entry.
        if (found != document.index.end()) {
            current = found->second;
            return true;
        }
        // The position push_back is about to fill. The index and the keys must grow together,
        // since lookups use the one to subscript the other.
        current = document.keys.size();
        document.index.emplace(folded, current);
        document.keys.push_back(Key{std::u16string(path), {}});
        return true;
    }

    // A quoted text with the escapes \\ and \". `line` starts at the opening quote; on return it
    // starts after the closing one.
    std::optional<std::u16string> QuotedText(std::u16string_view& line) {
        std::u16string out;
        for (size_t i = 1; i < line.size(); ++i) {
            const char16_t u = line[i];
            if (u == u'"') {
                line.remove_prefix(i + 1);
                return out;
            }
            // Both units of an escape are consumed together, so an escaped quote is not taken for
            // the closing one: a\"b inside the quotes yields a"b.
            if (u == u'\\') {
                if (i + 1 == line.size() || (line[i + 1] != u'\\' && line[i + 1] != u'"')) {
                    Fail("a backslash inside quotes must be written \\\\ (or \\\" for a quote)");
                    return std::nullopt;
                }
                out.push_back(line[++i]);
                continue;
            }
            out.push_back(u);
        }
        Fail("a quoted text has no closing quote");
        return std::nullopt;
    }

    // Blanks may surround the '='. An '@' leaves the name empty, and so does a pair of quotes with
    // nothing between them.
    bool ParseValue(std::u16string_view line, Document& document) {
        if (current == kNone)
            return Fail("a value appears before the first [key] line");
        Value value;
        if (line.front() == u'@') {
            line.remove_prefix(1);
        } else {
            auto name = QuotedText(line);
            if (!name)
                return false;
            value.name = std::move(*name);
        }
        line = TrimLeft(line);
        if (line.empty() || line.front() != u'=')
            return Fail("a value name must be followed by '='");
        line = TrimLeft(line.substr(1));
        if (!ParseData(line, value))
            return false;
        // A repeated name is kept as a further entry; the order of reading is what FindValue
        // depends on.
        document.keys[current].values.push_back(std::move(value));
        return true;
    }

    // The units cut off are the length of the matched prefix: 6 for "dword:", 4 for "hex:" and
    // "hex(". Prefixes match in any case but may not contain blanks.
    bool ParseData(std::u16string_view data, Value& value) {
        if (!data.empty() && data.front() == u'"')
            return ParseString(data, value);
        if (StartsWithNoCase(data, u"dword:"))
            return ParseDword(data.substr(6), value);
        if (StartsWithNoCase(data, u"hex:")) {
            value.type = kRegBinary;
            return ParseHex(data.substr(4), value);
        }
        if (StartsWithNoCase(data, u"hex("))
            return ParseTypedHex(data.substr(4), value);
        if (!data.empty() && data.front() == u'-')
            return Fail("lines that delete a value are not supported");
        return Fail("value data must be \"text\", dword:, hex: or hex(type):");
    }

    bool ParseString(std::u16string_view data, Value& value) {
        auto text = QuotedText(data);
        if (!text)
            return false;
        if (!TrimLeft(data).empty())
            return Fail("unexpected text after the closing quote");
        value.type = kRegSz;
        // Stored as UTF-16LE with a two-byte terminator: "A" becomes 41 00 00 00, and an empty
        // text 00 00.
        for (const char16_t u : *text) {
            value.data.push_back(static_cast<uint8_t>(u & 0xFF));
            value.data.push_back(static_cast<uint8_t>(u >> 8));
        }
        value.data.push_back(0);
        value.data.push_back(0);
        return true;
    }

    bool ParseDword(std::u16string_view digits, Value& value) {
        digits = TrimRight(digits);
        // Eight digits of 4 bits fill the 32-bit number exactly, so the shift below drops nothing.
        if (digits.empty() || digits.size() > 8)
            return Fail("dword: needs 1 to 8 hex digits");
        uint32_t number = 0;
        for (const char16_t u : digits) {
            const int digit = HexDigit(u);
            if (digit < 0)
                return Fail("dword: needs 1 to 8 hex digits");
            number = number << 4 | uint32_t(digit);
        }
        value.type = kRegDword;
        // Low byte first: dword:1f is stored as 1F 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<uint8_t>(number >> shift));
        return true;
    }

    // `rest` starts after the opening parenthesis: for "2):41,00" the type is 2 and ParseHex
    // receives "41,00".
    bool ParseTypedHex(std::u16string_view rest, Value& value) {
        const size_t close = rest.find(u')');
        if (close == std::u16string_view::npos || close == 0 || close > 8)
            return Fail("hex( must hold a type of 1 to 8 hex digits and a ')'");
        uint32_t type = 0;
        for (const char16_t u : rest.substr(0, close)) {
            const int digit = HexDigit(u);
            if (digit < 0)
                return Fail("hex( must hold a type of 1 to 8 hex digits and a ')'");
            type = type << 4 | uint32_t(digit);
        }
        rest.remove_prefix(close + 1);
        if (rest.empty() || rest.front() != u':')
            return Fail("hex(type) must be followed by ':'");
        value.type = type;
        return ParseHex(rest.substr(1), value);
    }

    // Bytes as hex pairs separated by commas; a line ending in a backslash continues on the next.
    bool ParseHex(std::u16string_view line, Value& value) {
        for (;;) {
            // Blanks go first, so a backslash followed by blanks still continues the line.
            line = TrimRight(line);
            const bool continues = !line.empty() && line.back() == u'\\';
            if (continues)
                line.remove_suffix(1);
            if (!ParseHexBytes(line, value))
                return false;
            if (!continues)
                return true;
            // Continuation lines bypass ParseLine, so a comment or a [key] line among them is
            // refused as bad hex data.
            if (!NextLine(line))
                return Fail("hex data continues past the end of the file");
        }
    }

    // Appends to the bytes gathered from earlier lines. A line may be empty or end in a comma, as
    // it does before a continuation; two commas in a row are an error.
    bool ParseHexBytes(std::u16string_view line, Value& value) {
        size_t i = 0;
        for (;;) {
            while (i < line.size() && IsSpace(line[i]))
                ++i;
            if (i == line.size())
                return true;
            int digits = 0;
            unsigned byte = 0;
            // Takes at most two digits: "a" gives 0A, while in "123" the 3 stands where a comma
            // must be and the line fails.
            while (i < line.size() && HexDigit(line[i]) >= 0 && digits < 2) {
                byte = byte << 4 | unsigned(HexDigit(line[i++]));
                ++digits;
            }
            if (digits == 0)
                return Fail("hex data must be hex byte pairs separated by commas");
            value.data.push_back(static_cast<uint8_t>(byte));
            while (i < line.size() && IsSpace(line[i]))
                ++i;
            if (i == line.size())
                return true;
            if (line[i] != u',')
                return Fail("hex data must be hex byte pairs separated by commas");
            ++i;
        }
    }

    // No position in the keys can reach this value, so it can stand for "no section yet".
    static constexpr size_t kNone = ~size_t{0};
    std::u16string_view text;
    size_t position = 0;
    size_t lineNumber = 0;
    // A position and not a pointer, since adding a key may move the others in memory.
    size_t current = kNone;
};

// Adds no byte-order mark: the result goes after existing text that has its own, so both UTF-8
// kinds are written alike.
std::string Encode(std::u16string_view text, Encoding encoding) {
    if (encoding != Encoding::Utf16Le)
        return ToUtf8(text);
    std::string out;
    for (const char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

} // namespace

std::u16string Fold(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& u : out)
        u = FoldUnit(u);
    return out;
}

ParseResult Parse(std::string_view bytes) {
    ParseResult result;
    Decoded decoded = Decode(bytes);
    if (!decoded.problem.empty()) {
        result.problem = decoded.problem;
        return result;
    }
    Parser parser(decoded.text);
    result.document.encoding = decoded.encoding;
    if (!parser.Run(result.document)) {
        result.problem = parser.problem;
        // Drops the keys read before the failure, so no caller works with half a file.
        result.document = Document{};
        return result;
    }
    result.document.crlf = parser.crlf;
    result.document.endsWithNewline = parser.endsWithNewline;
    result.ok = true;
    return result;
}

// The pointer leads into document.keys and holds only while that vector is unchanged.
const Key* FindKey(const Document& document, std::u16string_view path) {
    const auto found = document.index.find(Fold(path));
    return found == document.index.end() ? nullptr : &document.keys[found->second];
}

bool KeyExists(const Document& document, std::u16string_view path) {
    const std::u16string folded = Fold(path);
    // Finds the path itself when it has a section, otherwise the first path sorted after it.
    const auto found = document.index.lower_bound(folded);
    if (found == document.index.end())
        return false;
    const std::u16string& candidate = found->first;
    if (candidate == folded)
        return true;
    // Every key that starts with the folded path follows it in order; one of them may lie below.
    for (auto it = found; it != document.index.end(); ++it) {
        if (it->first.compare(0, folded.size(), folded) != 0)
            return false;
        // The backslash tells a key below from one that merely starts alike. For ROOT\A, the key
        // "ROOT\A B" sorts before "ROOT\A\C" because a space precedes a backslash, so the search
        // must go on past it.
        if (it->first.size() > folded.size() && it->first[folded.size()] == u'\\')
            return true;
    }
    return false;
}

const Value* FindValue(const Key& key, std::u16string_view name) {
    for (auto it = key.values.rbegin(); it != key.values.rend(); ++it) {
        if (EqualNoCase(it->name, name))
            return &*it;
    }
    return nullptr;
}

std::u16string_view RootName(uintptr_t root) {
    return RegistryRootName(root);
}

bool IsValidKeyPath(std::u16string_view path) {
    const size_t slash = path.find(u'\\');
    const std::u16string_view root = path.substr(0, slash);
    bool known = false;
    // Walks the handle values between the two constants, so it depends on the roots being numbered
    // within that range.
    for (RegistryHandle handle = kHkeyClassesRoot; handle <= kHkeyCurrentConfig; ++handle)
        known = known || EqualNoCase(root, RegistryRootName(handle));
    if (!known)
        return false;
    if (slash == std::u16string_view::npos)
        return true;
    for (size_t i = slash; i < path.size(); ++i) {
        if (path[i] == u'\\' && (i + 1 == path.size() || path[i + 1] == u'\\'))
            return false;
    }
    return true;
}

std::string AppendSection(std::string_view original, const Document& document,
                          std::u16string_view path) {
    const std::u16string eol = document.crlf ? u"\r\n" : u"\n";
    std::u16string section;
    // An unfinished last line is closed first, or the new section would run on from it. The next
    // line end then leaves a blank line before the section.
    if (!document.endsWithNewline)
        section += eol;
    section += eol + u"[" + std::u16string(path) + u"]" + eol;
    return std::string(original) + Encode(section, document.encoding);
}

// Plain UTF-8 with "\n" line ends and no mark, which Decode reads without further hints.
std::string NewFile(std::u16string_view path) {
    return ToUtf8(std::u16string(kHeader) + u"\n\n[" + std::u16string(path) + u"]\n");
}

} // namespace platform::registry_store
