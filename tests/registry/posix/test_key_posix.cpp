// The test key in a registry file of its own, named by KESTRO_REGISTRY for the test's duration.
// Values are written as hex(type): lines, so any type and any bytes reach the reader unchanged.
#include "tests/registry/test_key.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/text.h"

namespace {

int counter = 0;

std::string TestFolder() {
    const char* tmp = std::getenv("KESTRO_TEST_TMP");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    ::mkdir(folder.c_str(), 0755);
    return folder;
}

std::string HexLine(const std::u16string& name, uint32_t type, const std::vector<uint8_t>& data) {
    std::string line = "\"" + platform::ToUtf8(name) + "\"=hex(";
    char number[16];
    std::snprintf(number, sizeof number, "%x", type);
    line += number;
    line += "):";
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(number, sizeof number, i == 0 ? "%02x" : ",%02x", data[i]);
        line += number;
    }
    return line + "\n";
}

} // namespace

TestKey::TestKey() : root_(platform::kHkeyLocalMachine), path_(u"SOFTWARE\\KestroTests\\Key") {
    path_ += platform::Widen(std::to_string(++counter));
    file_ = TestFolder() + "/registry-key-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter) + ".reg";
    std::remove(file_.c_str());
    ::setenv("KESTRO_REGISTRY", file_.c_str(), 1);
}

TestKey::~TestKey() {
    std::remove(file_.c_str());
    std::remove((file_ + ".lock").c_str());
    ::unsetenv("KESTRO_REGISTRY");
}

void TestKey::SetValue(const std::u16string& name, uint32_t type,
                       const std::vector<uint8_t>& data) {
    // Appending a second section of the same key is how the file merges keys; keep it simple.
    const bool fresh = ::access(file_.c_str(), F_OK) != 0;
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (fresh)
        out << "Windows Registry Editor Version 5.00\n";
    out << "\n[" << platform::ToUtf8(rootName() + u"\\" + path_) << "]\n"
        << HexLine(name, type, data);
    if (!out)
        throw std::runtime_error("cannot write the test registry file");
}
