#pragma once
// A test's own scratch folder, empty at the start of each test: $KESTRO_TEST_TMP (or
// kestro-test-tmp/ when a test program is run by hand), then the area, then the test's suite and
// name. Both, so that two suites' tests of one name never share a folder, and with a typed or
// parameterised test's '/' flattened, so that one test's folder never holds another's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path FreshScratchFolder(const char* area) {
    namespace fs = std::filesystem;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : test) {
        if (c == '/') {
            c = '_';
        }
    }
    const char* tmp = std::getenv("KESTRO_TEST_TMP");
    const fs::path folder =
        fs::absolute(fs::path(tmp != nullptr ? tmp : "kestro-test-tmp") / area / test);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace testsupport
