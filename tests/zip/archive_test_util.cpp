/*
 * Connects test data on disk with the archives made from it: one function lays out the source
 * files, the other parses a finished archive and compares it with what went in. Matching is by
 * position, so paths, sources and expected entries have to keep one order.
 */
#include "tests/zip/archive_test_util.h"

#include <gtest/gtest.h>

#include "tests/zip/test_support.h"

namespace ziptest {

std::vector<std::u16string> WriteSources(const std::string& folder,
                                         const std::vector<Source>& sources) {
    const std::u16string dir = ScratchDir(folder);
    std::vector<std::u16string> paths;
    for (const Source& s : sources) {
        paths.push_back(Join(dir, s.fileName));
        WriteFileBytes(paths.back(), s.data);
    }
    return paths;
}

// A wrong entry count is recorded but does not stop the function, so the loop runs to the shorter
// list. Callers that index the result must check its size first.
ReadArchive ReadBackAndCompare(const std::u16string& archivePath, const ExpectedEntries& expected) {
    const Bytes file = ReadFileBytes(archivePath);
    ReadArchive archive = testsupport::ParseArchive(file);
    EXPECT_EQ(archive.problem, "");
    EXPECT_EQ(archive.entries.size(), expected.size());
    for (std::size_t i = 0; i < archive.entries.size() && i < expected.size(); ++i) {
        const testsupport::ReadEntry& e = archive.entries[i];
        EXPECT_EQ(e.central.name, expected[i].first) << "entry " << i;
        EXPECT_EQ(e.local.name, expected[i].first) << "entry " << i;
        EXPECT_TRUE(e.data == expected[i].second) << "data of entry " << i << " differs";
        EXPECT_EQ(e.central.crc, ReferenceCrc32(expected[i].second)) << "entry " << i;
        EXPECT_EQ(e.central.uncompressedSize, expected[i].second.size()) << "entry " << i;
    }
    return archive;
}

} // namespace ziptest
