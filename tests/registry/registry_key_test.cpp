// RegistryKey against the registry of the build it runs on: the real one under Wine, the
// registry file on Linux. Test values are stored byte for byte by the test key's own writer.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "errors/exception.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "registry/registry_key.h"
#include "tests/registry/test_key.h"

namespace {

using platform::ToUtf8;

// Runs `action` and checks that it throws exactly `Expected` with this code and message.
template <class Expected>
void ExpectThrown(const std::function<void()>& action, int32_t code,
                  const std::u16string& message) {
    try {
        action();
        // Recorded without leaving the function, so the rest of the calling test still runs.
        ADD_FAILURE() << "nothing was thrown; expected " << typeid(Expected).name();
    } catch (const Exception& e) {
        // typeid on a reference to a polymorphic object gives its dynamic type, so a class derived
        // from Expected is refused here, which a plain catch of Expected would let through.
        EXPECT_EQ(typeid(e), typeid(Expected)) << e.name();
        EXPECT_EQ(e.code(), code);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(ToUtf8(e.message()), ToUtf8(message));
    }
}

// Forwards to the system's registry, counting calls; can be told to make some of them fail.
struct Recorder {
    int opens = 0;
    int creates = 0;
    int queries = 0;
    int closes = 0;
    uint32_t access = 0;
    // Starts as a value the tests do not expect, so a check for options of 0 passes only after an
    // open or create has really been recorded.
    uint32_t options = ~0u;
    // Anything but kRegistryOk is returned by CreateKey in place of the system's answer.
    platform::RegistryResult createFails = platform::kRegistryOk;
    // Fails only the queries that pass a buffer; a query for type and size alone still reaches the
    // system.
    bool dataQueryFails = false;
};
// Shared by the tests in this file and reset in SetUp, so counts do not carry over from one test
// to the next.
Recorder recorder;

// The system's registry, with every call counted and the failures the recorder asks for.
class RecordingRegistry final : public platform::RegistryBackend {
public:
    platform::RegistryResult OpenKey(platform::RegistryHandle root, const std::u16string& subKey,
                                     uint32_t options, uint32_t access,
                                     platform::RegistryHandle* out) override {
        ++recorder.opens;
        // Access and options hold the latest open or create; the counters add up.
        recorder.access = access;
        recorder.options = options;
        return platform::SystemRegistry().OpenKey(root, subKey, options, access, out);
    }

    platform::RegistryResult CreateKey(platform::RegistryHandle root, const std::u16string& subKey,
                                       uint32_t options, uint32_t access,
                                       platform::RegistryHandle* out) override {
        ++recorder.creates;
        recorder.access = access;
        recorder.options = options;
        // The refusal comes before the system is asked, so the key is not created, and the handle
        // is zeroed so the caller gets no stale one.
        if (recorder.createFails != platform::kRegistryOk) {
            *out = 0;
            return recorder.createFails;
        }
        return platform::SystemRegistry().CreateKey(root, subKey, options, access, out);
    }

    platform::RegistryResult QueryValue(platform::RegistryHandle key, const std::u16string& name,
                                        uint32_t* type, uint8_t* data, uint32_t* size) override {
        ++recorder.queries;
        // Counted first, then refused: the caller has learned type and size from its first query
        // and loses the value on the second.
        if (data && recorder.dataQueryFails)
            return platform::kRegistryFileNotFound;
        return platform::SystemRegistry().QueryValue(key, name, type, data, size);
    }

    platform::RegistryResult CloseKey(platform::RegistryHandle key) override {
        ++recorder.closes;
        return platform::SystemRegistry().CloseKey(key);
    }
};
RecordingRegistry recording;

// Puts the recording backend between RegistryKey and the system's registry for one test.
// Googletest builds a new fixture per test, so each starts with its own key that does not exist
// yet.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the backend is installed, so the counts cover only what the test does.
        recorder = Recorder{};
        scope_ = std::make_unique<platform::ScopedRegistryBackend>(recording);
    }
    void TearDown() override { scope_.reset(); }

    // The path RegistryKey should report for a value: root name, key path and value name joined by
    // backslashes, the message of a NotFoundException for a value.
    std::u16string ValuePath(const std::u16string& name) const {
        return key.rootName() + u"\\" + key.path() + u"\\" + name;
    }

    TestKey key;
    std::unique_ptr<platform::ScopedRegistryBackend> scope_;
};

// By default RegistryKey opens by creating. Reading from a key that was not there therefore leaves
// an empty key behind, and the error is about the value, not the key.
TEST_F(RegistryKeyTest, MissingKeyIsCreatedEmptyThenBaseDirIsNotFound) {
    ASSERT_FALSE(key.Exists());
    {
        // The inner block destroys the reader before the counts are checked, since its close is
        // one of them.
        RegistryKey reader(key.root(), key.path());
        ExpectThrown<NotFoundException>([&] { reader.ReadString(u"BaseDir"); }, 2001,
                                        ValuePath(u"BaseDir"));
    }
    EXPECT_TRUE(key.Exists());
    EXPECT_EQ(recorder.creates, 1);
    // Exists asks the system's registry directly, so its own opens are not counted here.
    EXPECT_EQ(recorder.opens, 0);
    // Read and write access: the 0x20019 of the read-only tests plus the bits 0x06.
    EXPECT_EQ(recorder.access, 0x2001Fu);
    EXPECT_EQ(recorder.options, platform::kRegOptionNonVolatile);
    EXPECT_EQ(recorder.closes, 1);
}

// One stored value and what reading it must give. The label also serves as the value's name; text
// matters only when found is true.
struct ValueCase {
    const char* label;
    uint32_t type;
    std::vector<uint8_t> data;
    bool found;
    std::u16string text;
};

// String bytes with one UTF-16 null, two zero bytes, at the end: "x" becomes 78 00 00 00.
std::vector<uint8_t> Terminated(const std::u16string& text) {
    std::vector<uint8_t> bytes = Utf16Bytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST_F(RegistryKeyTest, ReadsStringValuesAsStoredAndRefusesOtherTypes) {
    // Five bytes make two whole UTF-16 units and a lone 'c', which must be dropped to give "ab".
    const std::vector<uint8_t> odd = {'a', 0, 'b', 0, 'c'};
    // The "ab\0cd" case passes its length of 5, as the constructor would otherwise stop at the
    // null and the bytes behind it would not be stored. The binary case holds well-formed string
    // bytes, which shows that the type decides and not the content.
    const std::vector<ValueCase> cases = {
        {"string with its null", platform::kRegSz, Terminated(u"C:\\Games\\TKT"), true,
         u"C:\\Games\\TKT"},
        {"string without a null", platform::kRegSz, Utf16Bytes(u"D:\\No Null"), true,
         u"D:\\No Null"},
        {"empty string of size 0", platform::kRegSz, {}, true, u""},
        {"empty string of size 2", platform::kRegSz, {0, 0}, true, u""},
        {"text ends at the first null", platform::kRegSz, Terminated(std::u16string(u"ab\0cd", 5)),
         true, u"ab"},
        {"odd size drops the half unit", platform::kRegSz, odd, true, u"ab"},
        {"Korean text", platform::kRegSz, Terminated(u"C:\\\uAC8C\uC784"), true,
         u"C:\\\uAC8C\uC784"},
        {"expandable string unexpanded", platform::kRegExpandSz,
         Terminated(u"%ProgramFiles%\\Game"), true, u"%ProgramFiles%\\Game"},
        {"32-bit number", platform::kRegDword, {0x2A, 0, 0, 0}, false, u""},
        {"binary", platform::kRegBinary, Terminated(u"C:\\Games"), false, u""},
        {"multi-string", platform::kRegMultiSz, {'a', 0, 0, 0, 0, 0}, false, u""},
        {"64-bit number", platform::kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}, false, u""},
    };
    for (const ValueCase& c : cases)
        key.SetValue(platform::Widen(c.label), c.type, c.data);

    // One reader serves the whole table, so string reads are also checked on a key that has been
    // open since the first case.
    RegistryKey reader(key.root(), key.path());
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::u16string name = platform::Widen(c.label);
        if (c.found) {
            EXPECT_EQ(ToUtf8(reader.ReadString(name)), ToUtf8(c.text));
        } else {
            ExpectThrown<NotFoundException>([&] { reader.ReadString(name); }, 2001,
                                            ValuePath(name));
        }
    }
    // An absent value and one of a refused type give the same exception, code and message form.
    ExpectThrown<NotFoundException>([&] { reader.ReadString(u"missing"); }, 2001,
                                    ValuePath(u"missing"));
}

TEST_F(RegistryKeyTest, EmptyValueNameMeansTheDefaultValue) {
    // Makes the key exist with its default value still unset.
    key.SetValue(u"other", platform::kRegSz, Terminated(u"x"));
    RegistryKey reader(key.root(), key.path());
    // The expected message is the key's path alone. ValuePath with an empty name would end in a
    // backslash, so it is not used here.
    ExpectThrown<NotFoundException>([&] { reader.ReadString(u""); }, 2001,
                                    key.rootName() + u"\\" + key.path());
    // Written while the reader holds the key open; the next read must see it without reopening.
    key.SetValue(u"", platform::kRegSz, Terminated(u"default"));
    EXPECT_EQ(ToUtf8(reader.ReadString(u"")), "default");
}

// The first query reports a size of 0, which already settles the result; only a value with bytes
// needs a second query to fetch them.
TEST_F(RegistryKeyTest, EmptyStringOfSizeZeroNeedsNoSecondQuery) {
    key.SetValue(u"BaseDir", platform::kRegSz, {});
    RegistryKey reader(key.root(), key.path());
    EXPECT_EQ(reader.ReadString(u"BaseDir"), u"");
    EXPECT_EQ(recorder.queries, 1);
}

TEST_F(RegistryKeyTest, SecondReadStringReusesTheOpenKey) {
    key.SetValue(u"BaseDir", platform::kRegSz, Terminated(u"C:\\Game"));
    {
        RegistryKey reader(key.root(), key.path());
        EXPECT_EQ(reader.ReadString(u"BaseDir"), u"C:\\Game");
        ExpectThrown<NotFoundException>([&] { reader.ReadString(u"Other"); }, 2001,
                                        ValuePath(u"Other"));
        // A failed read leaves the key open and usable.
        key.SetValue(u"Other", platform::kRegSz, Terminated(u"later"));
        EXPECT_EQ(reader.ReadString(u"Other"), u"later");
        // Opening an open key must do nothing: a second handle would show in the sum below.
        reader.Open();
        // The sum leaves it open which of the two calls opened the key; only one may have
        // happened.
        EXPECT_EQ(recorder.creates + recorder.opens, 1);
        EXPECT_EQ(recorder.closes, 0);
    }
    // The destructor closes the one handle, once.
    EXPECT_EQ(recorder.closes, 1);
}

// With the read-only argument set, RegistryKey must go through OpenKey, which does not create. The
// error then names the key, not the value, because the read never gets as far as a query.
TEST_F(RegistryKeyTest, ReadOnlyOpenOfMissingKeyIsNotFoundAndCreatesNothing) {
    RegistryKey reader(key.root(), key.path(), true, platform::kKeyWow64_32Key);
    ExpectThrown<NotFoundException>([&] { reader.ReadString(u"BaseDir"); }, 2001,
                                    u"Cannot open registry key: " + key.rootName() + u"\\" +
                                        key.path());
    EXPECT_EQ(recorder.opens, 1);
    EXPECT_EQ(recorder.creates, 0);
    // The registry view passed as the last argument is added to the read access bits.
    EXPECT_EQ(recorder.access, 0x20019u | platform::kKeyWow64_32Key);
    EXPECT_EQ(recorder.options, 0u);
    EXPECT_FALSE(key.Exists());
}

TEST_F(RegistryKeyTest, ReadOnlyOpenReadsAnExistingKey) {
    key.SetValue(u"BaseDir", platform::kRegExpandSz, Terminated(u"%TEMP%\\x"));
    RegistryKey reader(key.root(), key.path(), true);
    // The value was stored as "BaseDir": names are matched without regard to case. The text comes
    // back with %TEMP% unexpanded.
    EXPECT_EQ(reader.ReadString(u"basedir"), u"%TEMP%\\x");
    // No view was asked for, so no view bit is added.
    EXPECT_EQ(recorder.access, 0x20019u);
}

// A key that cannot be created is a SystemException, unlike the NotFoundException for a missing
// key in read-only mode, though both carry code 2001 and the same message form.
TEST_F(RegistryKeyTest, FailedCreateIsSystemExceptionAndRetriedOnNextCall) {
    recorder.createFails = platform::kRegistryAccessDenied;
    RegistryKey reader(key.root(), key.path());
    const std::u16string message =
        u"Cannot open registry key: " + key.rootName() + u"\\" + key.path();
    ExpectThrown<SystemException>([&] { reader.Open(); }, 2001, message);
    ExpectThrown<SystemException>([&] { reader.ReadString(u"BaseDir"); }, 2001, message);
    // One attempt from Open and one from ReadString: a failure is not remembered, so a later call
    // can succeed once the cause is gone.
    EXPECT_EQ(recorder.creates, 2);
    // Without an open key the read must stop before it queries.
    EXPECT_EQ(recorder.queries, 0);
}

// The size query succeeds and the data query fails, as when a value vanishes between the two.
// Ignoring the second result would pass off an unread buffer as the value's text.
TEST_F(RegistryKeyTest, ValueUnreadableOnTheSecondQueryIsNotFoundNotEmpty) {
    key.SetValue(u"BaseDir", platform::kRegSz, Terminated(u"C:\\Game"));
    recorder.dataQueryFails = true;
    RegistryKey reader(key.root(), key.path());
    ExpectThrown<NotFoundException>([&] { reader.ReadString(u"BaseDir"); }, 2001,
                                    ValuePath(u"BaseDir"));
}

// Needs no fixture: the names come from the root handle and the path, and no key has been opened
// when they are asked for.
TEST(RegistryKeyName, NamesEachRootAndMarksOthersUnknown) {
    struct Case {
        platform::RegistryHandle root;
        const char* name;
    };
    // The last three handles are not roots with a name here. 0x80000006 has the high bit set like
    // the real ones, so the name must come from an exact match.
    const Case cases[] = {
        {platform::kHkeyClassesRoot, "HKEY_CLASSES_ROOT"},
        {platform::kHkeyCurrentUser, "HKEY_CURRENT_USER"},
        {platform::kHkeyLocalMachine, "HKEY_LOCAL_MACHINE"},
        {platform::kHkeyUsers, "HKEY_USERS"},
        {platform::kHkeyPerformanceData, "HKEY_PERFORMANCE_DATA"},
        {platform::kHkeyCurrentConfig, "HKEY_CURRENT_CONFIG"},
        {0x80000006u, "(UNKNOWN)"},
        {0x1234u, "(UNKNOWN)"},
        {0, "(UNKNOWN)"},
    };
    for (const Case& c : cases) {
        const RegistryKey key(c.root, u"SOFTWARE\\dunmel\\TKT");
        EXPECT_EQ(ToUtf8(key.KeyName()), std::string(c.name) + "\\SOFTWARE\\dunmel\\TKT");
        EXPECT_EQ(ToUtf8(key.ValueName(u"BaseDir")),
                  std::string(c.name) + "\\SOFTWARE\\dunmel\\TKT\\BaseDir");
        // An empty value name stands for the default value and adds no trailing backslash.
        EXPECT_EQ(key.ValueName(u""), key.KeyName());
    }
}

} // namespace
