/*
 * Gives each test a scratch world to run a dialog in: a folder with a desktop and a registry file,
 * environment variables pointing at both, a headless dialog backend and a shell opener that
 * records what is opened. SetUp builds it and TearDown takes the process-wide parts away again.
 * Registry contents live in keys_ and keyOrder_, and each change to them writes the whole file
 * anew. Collect clicks the button and pumps posted messages until the run is over; ExpectArchive
 * then reads the archive back and keeps a copy.
 */
#include "tests/ui/collector_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "gui/window_types.h"
#include "platform/shell/shell_open.h"
#include "platform/text/text.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/dialog_templates.h"
#include "tests/zip/archive_test_util.h"
#include "ui/resources/resource.h"

namespace fs = std::filesystem;

namespace kestro_test {

std::u16string U16(const std::string& utf8) {
    return platform::FromUtf8(utf8);
}

std::string U8(const std::u16string& text) {
    return platform::ToUtf8(text);
}

namespace {

// Quotes a name or string value for the registry file, putting a backslash before each backslash
// and quote, so a\b is written as "a\\b".
std::string RegistryString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

CollectorFixture::CollectorFixture() : backend_(&FindDialogTemplate) {}

void CollectorFixture::SetUp() {
    root_ = testsupport::FreshScratchFolder("ui").string();
    desktop_ = MakeFolder("Desktop");
    registryFile_ = Path("registry.reg");
    WriteRegistry();
    ::setenv("KESTRO_REGISTRY", registryFile_.c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", desktop_.c_str(), 1);
    scope_ = std::make_unique<gui::ScopedDialogBackend>(backend_);
    opener_.opened.clear();
    openerScope_ = std::make_unique<platform::ScopedShellOpener>(opener_);
}

void CollectorFixture::TearDown() {
    // Undone in the reverse order of SetUp. The variables go too, because they belong to the
    // process and would reach the next test.
    openerScope_.reset();
    scope_.reset();
    ::unsetenv("KESTRO_REGISTRY");
    ::unsetenv("XDG_DESKTOP_DIR");
}

void CollectorFixture::UseDesktop(const std::string& folder) {
    desktop_ = folder;
    ::setenv("XDG_DESKTOP_DIR", desktop_.c_str(), 1);
}

void CollectorFixture::AddKey(const std::string& keyPath) {
    if (keys_.find(keyPath) == keys_.end()) {
        // Keeps the order of first use, which becomes the order in the file. Adding a key again
        // leaves its place and values alone.
        keyOrder_.push_back(keyPath);
        keys_[keyPath];
    }
    WriteRegistry();
}

void CollectorFixture::SetString(const std::string& keyPath, const std::string& name,
                                 const std::string& value) {
    SetRaw(keyPath, name, RegistryString(value));
}

void CollectorFixture::SetRaw(const std::string& keyPath, const std::string& name,
                              const std::string& data) {
    // Registers the key first: WriteRegistry walks keyOrder_, so a key present in keys_ alone
    // would not be written. The data goes in as it stands, so a caller can write other types than
    // strings, such as dword:00000001.
    AddKey(keyPath);
    keys_[keyPath][name] = data;
    WriteRegistry();
}

void CollectorFixture::WriteRegistry() {
    std::ofstream out(registryFile_, std::ios::binary | std::ios::trunc);
    out << "Windows Registry Editor Version 5.00\r\n";
    for (const std::string& key : keyOrder_) {
        out << "\r\n[HKEY_LOCAL_MACHINE\\" << key << "]\r\n";
        for (const auto& [name, data] : keys_[key]) {
            out << RegistryString(name) << "=" << data << "\r\n";
        }
    }
}

void CollectorFixture::ResetRegistry() {
    keys_.clear();
    keyOrder_.clear();
    WriteRegistry();
}

void CollectorFixture::DamageRegistry() {
    // Leaves a section without its closing bracket and a dword that is not hex. keys_ is
    // untouched, so the next AddKey or SetRaw replaces the damage with the remembered contents.
    std::ofstream out(registryFile_, std::ios::binary | std::ios::trunc);
    out << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\r\n"
        << "\"BaseDir\"=dword:zz\r\n";
}

std::string CollectorFixture::RegistryText() const {
    std::ifstream in(registryFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CollectorFixture::Path(const std::string& relative) const {
    return (fs::path(root_) / relative).string();
}

std::string CollectorFixture::MakeFolder(const std::string& relative) {
    const std::string path = Path(relative);
    fs::create_directories(path);
    return path;
}

void CollectorFixture::WriteFile(const std::string& relative, const std::string& content) {
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::pair<std::string, bool>>
CollectorFixture::ListErl(const std::string& folder) const {
    std::vector<std::pair<std::string, bool>> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The length test keeps size() - 4 from wrapping around for short names. The match is
        // case-sensitive: a.ERL is left out.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".erl") == 0) {
            entries.emplace_back(name, entry.is_directory());
        }
    }
    return entries;
}

std::vector<std::u16string> CollectorFixture::Log(HeadlessDialog& dialog) {
    return dialog.Control(IDC_LIST_LOG).Lines();
}

bool CollectorFixture::PumpUntil(HeadlessDialog& dialog, const std::function<bool()>& done) {
    // A guard against a run that never ends, not a measure of speed.
    constexpr std::chrono::minutes kSilenceLimit(1);
    for (;;) {
        dialog.PumpPosted();
        if (done()) {
            return true;
        }
        // The minute starts anew with each wait, so a long run that keeps posting is not cut off.
        if (!dialog.WaitForPosted(kSilenceLimit)) {
            ADD_FAILURE() << "nothing was posted to the dialog for a minute";
            return false;
        }
    }
}

bool CollectorFixture::WaitForCollection(HeadlessDialog& dialog) {
    return PumpUntil(dialog, [&dialog] {
        // Takes an enabled collect button as the end of the run, which relies on the click having
        // disabled it. A dialog that has ended is not waited for.
        return dialog.Ended() || dialog.Control(IDC_BUTTON_COLLECT).IsEnabled();
    });
}

bool CollectorFixture::Collect(HeadlessDialog& dialog) {
    return dialog.Click(IDC_BUTTON_COLLECT) && WaitForCollection(dialog);
}

// Reads the archive back with the tests' own reader, so that a wrong archive fails the test that
// wrote it. Then leaves a copy of it as it is now (a later run may replace it), and beside it a
// list of what it must hold: a name and the content in hex per line. check_dialog_archives.py
// reads them back with the independent readers.
void CollectorFixture::ExpectArchive(
    const std::string& archive, const std::vector<std::pair<std::string, std::string>>& entries) {
    ziptest::ExpectedEntries expected;
    for (const auto& [name, content] : entries) {
        expected.emplace_back(name, testsupport::Bytes(content.begin(), content.end()));
    }
    {
        SCOPED_TRACE("archive " + archive);
        ziptest::ReadBackAndCompare(U16(archive), expected);
    }
    // The counter keeps the copies of one test apart even when the archive path is the same.
    const std::string kept = Path("kept-" + std::to_string(archivesExpected_++));
    fs::copy_file(archive, kept + ".zip", fs::copy_options::overwrite_existing);
    std::ofstream out(kept + ".expected", std::ios::binary | std::ios::trunc);
    for (const auto& [name, content] : entries) {
        out << name << "\t";
        // unsigned char keeps bytes above 0x7f from turning into negative numbers. The width
        // resets after each output, so it is set for every byte; a line feed gives 0a.
        for (unsigned char c : content) {
            out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
        }
        out << "\n";
    }
}

} // namespace kestro_test
