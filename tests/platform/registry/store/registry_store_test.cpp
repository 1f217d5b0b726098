// The registry file reader and the text it appends, without the file system.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/registry/store/registry_store.h"
#include "platform/text/text.h"

namespace {

namespace store = platform::registry_store;

const std::string kHeader = "Windows Registry Editor Version 5.00\n";

// Each int keeps only its low eight bits, so a list can mix character literals with values up to
// 0xFF. {'x', 0, 0, 0} gives 78 00 00 00, the letter x and a null as UTF-16LE.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (const int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Works unit by unit, so a surrogate pair simply becomes four bytes. The units must go out low
// byte first to agree with the FF FE mark: U+AC8C is written as 8C AC.
std::string Utf16LeWithMark(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (const char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// One refused input. The bytes are a std::string and not a C string because the UTF-16 cases hold
// zero bytes.
struct Damaged {
    const char* label;
    std::string bytes;
    // Matched as a substring, so a message may be reworded around it, but a line number given here
    // must stay right.
    const char* problem; // a piece of the text that says what is wrong
};

TEST(RegistryStoreReader, DamagedFilesAreRefusedWithTheReason) {
    const std::vector<Damaged> cases = {
        {"empty file", "", "empty"},
        {"old header", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n", "line 1: the file must begin"},
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", "line 1"},
        {"key line without ']'", kHeader + "\n[HKEY_LOCAL_MACHINE\\A\n", "line 3: a key line"},
        {"unknown root", kHeader + "[HKEY_NOWHERE\\A]\n", "line 2: the key must start"},
        {"empty key part", kHeader + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", "line 2: the key must"},
        {"value before any key", kHeader + "\"BaseDir\"=\"C:\\\\\"\n", "line 2: a value appears"},
        {"unclosed value text", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"BaseDir\"=\"C:\\\\\n",
         "line 3: a quoted text has no closing quote"},
        {"unclosed name", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"BaseDir=1\n", "closing quote"},
        {"single backslash", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"BaseDir\"=\"C:\\Games\"\n",
         "line 3: a backslash"},
        {"missing '='", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"BaseDir\" \"x\"\n", "'='"},
        {"text after the value", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=\"x\" y\n", "after"},
        {"nine-digit dword", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:000000001\n", "dword"},
        {"dword not hex", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:0000g000\n", "dword"},
        {"empty dword", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:\n", "dword"},
        {"hex not hex", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:zz\n", "hex data"},
        {"hex three digits", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:123\n", "hex data"},
        {"hex doubled comma", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:12,,34\n", "hex"},
        {"hex type unclosed", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex(2:00\n", "hex("},
        {"hex type no colon", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex(2)00\n", "':'"},
        {"continuation at the end", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:00,\\\n",
         "past the end"},
        {"unknown data", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=qword:1\n", "value data"},
        {"value deletion", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=-\n", "delete a value"},
        {"key deletion", kHeader + "[-HKEY_LOCAL_MACHINE\\A]\n", "delete a key"},
        {"stray text", kHeader + "[HKEY_LOCAL_MACHINE\\A]\nBaseDir=C:\n", "line 3: expected"},
        {"invalid UTF-8", kHeader + "[HKEY_LOCAL_MACHINE\\\xC3\x28]\n", "not valid UTF-8"},
        {"UTF-16 without a mark", std::string("W\0i\0n\0", 6), "byte-order mark"},
        {"UTF-16 odd length", Utf16LeWithMark(u"Windows") + "x", "odd number of bytes"},
        {"UTF-16 big-endian", "\xFE\xFF\0W", "big-endian"},
        {"UTF-16 wrong header", Utf16LeWithMark(u"Windows Registry Editor Version 4.00\r\n"),
         "line 1"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.label);
        // Damage is reported through the result, with ok false and the reason in problem, so one
        // loop can run through the cases without catching anything.
        const store::ParseResult result = store::Parse(c.bytes);
        EXPECT_FALSE(result.ok);
        // The whole message is printed on a mismatch, because the expected piece alone would not
        // show what the reader said instead.
        EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    }
}

TEST(RegistryStoreReader, ReadsEveryValueForm) {
    // Two layers of escaping meet here. After the C++ escapes are gone, the BaseDir line holds
    // "C:\\Games\\\"TKT\"\\", and the reader must undo the file's own escapes to get
    // C:\Games\"TKT"\. The Blob line ends in a backslash, so its bytes go on after the indent of
    // the next line.
    const std::string text = kHeader + "; a comment\n"
                                       "\n"
                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\n"
                                       "\"BaseDir\"=\"C:\\\\Games\\\\\\\"TKT\\\"\\\\\"\n"
                                       "@=\"default\"\n"
                                       "\"Number\"=dword:0000002a\n"
                                       "\"Short\"=dword:1\n"
                                       "\"Blob\"=hex:de,ad,\\\n"
                                       "  be,ef\n"
                                       "\"Path\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\n"
                                       "\"Empty\"=hex(1):\n"
                                       "\"Odd type\"=hex(ffffffff):1\n"
                                       "  \"Spaced\" = \"x\"  \n";
    const store::ParseResult result = store::Parse(text);
    ASSERT_TRUE(result.ok) << result.problem;
    // The path is spelled in a different case from the section line, so the lookup succeeds only
    // if key names are compared without case.
    const store::Key* key =
        store::FindKey(result.document, u"hkey_local_machine\\software\\DUNMEL\\tkt");
    ASSERT_NE(key, nullptr);
    struct Expected {
        std::u16string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    // The data is compared in its stored form. Quoted text becomes UTF-16LE with a null unit at
    // its end, and a dword becomes four bytes, lowest first, so 0000002a gives 2a 00 00 00. The
    // hex forms are taken byte for byte with nothing added, which is why the empty hex(1) value
    // has no data at all, not even a null. The @ line is found under the empty name.
    const std::vector<Expected> expected = {
        {u"basedir", platform::kRegSz,
         Bytes({'C',  0, ':', 0, '\\', 0, 'G', 0, 'a', 0, 'm', 0, 'e',  0, 's', 0,
                '\\', 0, '"', 0, 'T',  0, 'K', 0, 'T', 0, '"', 0, '\\', 0, 0,   0})},
        {u"", platform::kRegSz,
         Bytes({'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0})},
        {u"NUMBER", platform::kRegDword, Bytes({0x2a, 0, 0, 0})},
        {u"Short", platform::kRegDword, Bytes({1, 0, 0, 0})},
        {u"Blob", platform::kRegBinary, Bytes({0xde, 0xad, 0xbe, 0xef})},
        {u"Path", platform::kRegExpandSz,
         Bytes({0x25, 0, 0x54, 0, 0x4d, 0, 0x50, 0, 0x25, 0, 0, 0})},
        {u"Empty", platform::kRegSz, {}},
        {u"Odd type", 0xffffffffu, Bytes({1})},
        {u"Spaced", platform::kRegSz, Bytes({'x', 0, 0, 0})},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(platform::ToUtf8(e.name));
        const store::Value* value = store::FindValue(*key, e.name);
        // A missing value must end the test here, since the next lines dereference the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, e.type);
        EXPECT_EQ(value->data, e.data);
    }
    EXPECT_EQ(store::FindValue(*key, u"Missing"), nullptr);
}

TEST(RegistryStoreReader, NamesMatchWithoutCaseBeyondAscii) {
    // The names are written as UTF-8 bytes, and the lookups below use the opposite case for each
    // letter outside ASCII: \xC3\x89 is U+00C9 and is looked up as U+00E9, and the Greek name
    // starts with U+03A3 and is looked up as U+03C3. Folding ASCII letters alone would find
    // neither the key nor the value.
    const std::string text =
        kHeader +
        "[HKEY_CURRENT_USER\\Software\\\xC3\x89t\xC3\xA9\\\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0]\n"
        "\"\xCE\xA3\xCE\xB1\xCE\xBD\"=\"1\"\n";
    const store::ParseResult result = store::Parse(text);
    ASSERT_TRUE(result.ok) << result.problem;
    const store::Key* key = store::FindKey(
        result.document, u"hkey_current_user\\SOFTWARE\\\u00E9T\u00C9\\\u0438\u0413\u0420\u0410");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(store::FindValue(*key, u"\u03C3\u0391\u039D"), nullptr);
}

TEST(RegistryStoreReader, RepeatedSectionsMergeAndTheLastValueWins) {
    const std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"first\"\n"
                                       "[HKEY_LOCAL_MACHINE\\B]\n"
                                       "[hkey_local_machine\\a]\n\"v\"=\"second\"\n\"W\"=dword:1\n";
    const store::ParseResult result = store::Parse(text);
    ASSERT_TRUE(result.ok) << result.problem;
    // Three section lines leave two keys, because the third names the first key again in lower
    // case.
    EXPECT_EQ(result.document.keys.size(), 2u);
    const store::Key* key = store::FindKey(result.document, u"HKEY_LOCAL_MACHINE\\A");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(store::FindValue(*key, u"V"), nullptr);
    // Seven units of two bytes make 14. Had "first" been kept, the size would be 12, so the size
    // alone tells which value won.
    EXPECT_EQ(store::FindValue(*key, u"V")->data.size(), 14u); // "second" and its null
    // W stands only in the repeated section, so finding it through the first key shows that the
    // sections were merged.
    EXPECT_NE(store::FindValue(*key, u"W"), nullptr);
}

TEST(RegistryStoreReader, KeysAboveASectionExistWithoutOne) {
    const std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\n"
                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmelX]\n";
    const store::ParseResult result = store::Parse(text);
    ASSERT_TRUE(result.ok) << result.problem;
    const auto& doc = result.document;
    EXPECT_TRUE(store::KeyExists(doc, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT"));
    // This key has no section line of its own. It exists because a deeper key does, and the
    // comparison again ignores case.
    EXPECT_TRUE(store::KeyExists(doc, u"HKEY_LOCAL_MACHINE\\software\\DUNMEL"));
    EXPECT_TRUE(store::KeyExists(doc, u"HKEY_LOCAL_MACHINE\\SOFTWARE"));
    // The text is a prefix of an existing path but stops inside a name. A parent must match whole
    // names up to a backslash, or this would wrongly count as one.
    EXPECT_FALSE(store::KeyExists(doc, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\dun"));
    EXPECT_FALSE(store::KeyExists(doc, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT\\Sub"));
    EXPECT_FALSE(store::KeyExists(doc, u"HKEY_CURRENT_USER\\SOFTWARE"));
    // FindKey differs from KeyExists here: it returns only keys that have their own section, so a
    // parent known just from its children gives null.
    EXPECT_EQ(store::FindKey(doc, u"HKEY_LOCAL_MACHINE\\SOFTWARE"), nullptr);
}

TEST(RegistryStoreReader, ReadsAUtf16ExportWithCrLf) {
    // The Path value is continued across a CRLF, so the reader must accept the backslash before
    // \r\n as well as before a bare LF.
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\\uAC8C\uC784]\r\n"
                                u"\"BaseDir\"=\"D:\\\\\uAC8C\uC784\"\r\n"
                                u"\"Path\"=hex(2):25,00,54,00,\\\r\n  4d,00,00,00\r\n\r\n";
    const store::ParseResult result = store::Parse(Utf16LeWithMark(text));
    ASSERT_TRUE(result.ok) << result.problem;
    // The document records the encoding and the line ending of the text it was read from, and
    // AppendSection is handed that document along with the original bytes.
    EXPECT_EQ(result.document.encoding, store::Encoding::Utf16Le);
    EXPECT_TRUE(result.document.crlf);
    const store::Key* key =
        store::FindKey(result.document, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\\uAC8C\uC784");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(store::FindValue(*key, u"BaseDir"), nullptr);
    // Text from a UTF-16 file ends up in the same stored form as text from a UTF-8 one: U+AC8C is
    // 8C AC, U+C784 is 84 C7, and a null unit closes it.
    EXPECT_EQ(store::FindValue(*key, u"BaseDir")->data,
              Bytes({'D', 0, ':', 0, '\\', 0, 0x8C, 0xAC, 0x84, 0xC7, 0, 0}));
    EXPECT_EQ(store::FindValue(*key, u"Path")->data, Bytes({0x25, 0, 0x54, 0, 0x4d, 0, 0, 0}));
}

// One file before the append and the exact bytes the append must put after it.
struct AppendCase {
    const char* label;
    std::string original;
    std::string added; // what must follow the original bytes
};

TEST(RegistryStoreWriter, AppendedSectionKeepsTheFileAndItsConventions) {
    const std::u16string path = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\New";
    // A blank line sets the new section apart. A last line without an ending is finished first,
    // hence two line ends in that case, and a lone CR does not count as an ending, so a full CRLF
    // follows it. The UTF-16 case drops the two bytes of the mark from its expected text, because
    // the mark belongs only at the start of a file.
    const std::vector<AppendCase> cases = {
        {"lines end in LF", kHeader + "\n[HKEY_LOCAL_MACHINE\\A]\n",
         "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"},
        {"lines end in CRLF", "Windows Registry Editor Version 5.00\r\n",
         "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n"},
        {"last line unterminated", kHeader + "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=dword:1",
         "\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"},
        {"last line ends in a lone CR", "Windows Registry Editor Version 5.00\r",
         "\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + kHeader, "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"},
        {"UTF-16", Utf16LeWithMark(u"Windows Registry Editor Version 5.00\r\n"),
         Utf16LeWithMark(u"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n").substr(2)},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The original has to be parsed first, since AppendSection takes the resulting document as
        // well as the bytes.
        const store::ParseResult before = store::Parse(c.original);
        ASSERT_TRUE(before.ok) << before.problem;
        const std::string after = store::AppendSection(c.original, before.document, path);
        // Comparing whole files byte for byte also proves that the original text, including any
        // mark, is left unchanged in front of the addition.
        EXPECT_EQ(after, c.original + c.added);
        const store::ParseResult reread = store::Parse(after);
        ASSERT_TRUE(reread.ok) << reread.problem;
        EXPECT_TRUE(store::KeyExists(reread.document, path));
        // Exactly one key more means that the old sections still read as before and the new one
        // did not merge into any of them. A file with only a header goes from 0 to 1.
        EXPECT_EQ(reread.document.keys.size(), before.document.keys.size() + 1);
    }
}

} // namespace
