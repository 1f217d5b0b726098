#pragma once
// A test's own scratch folder, empty at the start of each test: $KESTRO_TEST_TMP (or
// kestro-test-tmp/ when a test program is run by hand), then the area, then the test's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

inline std::filesystem::path FreshScratchFolder(const char* area) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("KESTRO_TEST_TMP");
    const fs::path folder =
        fs::absolute(fs::path(tmp != nullptr ? tmp : "kestro-test-tmp") / area /
                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace testsupport
