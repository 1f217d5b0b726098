#pragma once
// A world for the collector dialogs of one test: a registry file, game folders and a Desktop of
// the test's own, the headless dialogs built from the resource script's templates, and a shell
// that records what it was asked to open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/headless/headless_dialog_backend.h"
#include "platform/shell/shell_open.h"

namespace kestro_test {

using gui::headless::HeadlessDialog;

class CollectorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- The registry (a file in the test's folder, rewritten on every change).
    // Sets a string value; the key is created with it.
    void SetString(const std::string& keyPath, const std::string& name, const std::string& value);
    // Any value in the file's notation, e.g. "dword:00000001".
    void SetRaw(const std::string& keyPath, const std::string& name, const std::string& data);
    void AddKey(const std::string& keyPath);
    void DamageRegistry();
    // Back to a registry without keys.
    void ResetRegistry();
    std::string RegistryText() const;

    // --- Files, below the test's folder.
    std::string Path(const std::string& relative) const;
    std::string MakeFolder(const std::string& relative);
    void WriteFile(const std::string& relative, const std::string& content);
    std::string Desktop() const { return desktop_; }
    void UseDesktop(const std::string& folder);
    // The entries of a folder matching "*.erl", in the order the file system lists them.
    std::vector<std::pair<std::string, bool>> ListErl(const std::string& folder) const;

    // --- The dialogs. Runs the dialog of class D modally; `user` acts while it is shown.
    template <class D> void Run(const std::function<void(HeadlessDialog&)>& user) {
        backend_.SetUser(user);
        D dialog;
        dialog.DoModal();
    }
    static std::vector<std::u16string> Log(HeadlessDialog& dialog);

    // --- The message loop, which a headless dialog runs only when the test runs it.
    // Hands the dialog its posted messages as they come until `done` holds (asked first, and
    // after each batch); fails the test when nothing is posted for a minute.
    static bool PumpUntil(HeadlessDialog& dialog, const std::function<bool()>& done);
    // Until the collection in progress has ended, which gives the Collect button back.
    static bool WaitForCollection(HeadlessDialog& dialog);
    // Clicks Collect and waits for the end of its collection; false when the click was refused.
    static bool Collect(HeadlessDialog& dialog);
    gui::headless::HeadlessDialogBackend& Backend() { return backend_; }
    const std::vector<std::u16string>& Opened() const { return opener_.opened; }

    // Checks that `archive` holds exactly `entries` (name, content), in this order, and leaves it
    // for the black-box readers, which must find the same.
    void ExpectArchive(const std::string& archive,
                       const std::vector<std::pair<std::string, std::string>>& entries);

private:
    void WriteRegistry();

    std::string root_;
    std::string desktop_;
    std::string registryFile_;
    std::map<std::string, std::map<std::string, std::string>> keys_; // path -> name -> data
    std::vector<std::string> keyOrder_;
    gui::headless::HeadlessDialogBackend backend_;
    // The shell's opener, noting what it was asked to open instead of opening it.
    struct NotingOpener final : platform::ShellOpener {
        void Open(const std::u16string& path) override { opened.push_back(path); }
        std::vector<std::u16string> opened;
    };

    std::unique_ptr<gui::ScopedDialogBackend> scope_;
    NotingOpener opener_;
    std::unique_ptr<platform::ScopedShellOpener> openerScope_;
    int archivesExpected_ = 0;

public:
    CollectorFixture();
};

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& text);

} // namespace kestro_test
