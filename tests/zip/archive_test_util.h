#pragma once
// Shared steps of the archive tests: sources with known contents, an archive written from them,
// and the archive read back both by the tests' own parser and, later, by the Python readers.
#include <string>
#include <vector>

#include "tests/support/archive_reading.h"
#include "tests/zip/test_support.h"

namespace ziptest {

struct Source {
    std::string entryName; // as handed to AddArchiveEntry (UTF-8 here)
    std::string fileName;  // file in the scratch folder
    Bytes data;
};

// Writes each source's file into scratch/<folder>/ and returns their paths.
std::vector<std::u16string> WriteSources(const std::string& folder,
                                         const std::vector<Source>& sources);

// Reads the archive and checks its structure and every entry against `expected`, in order.
// Returns the parsed archive for further checks of single fields.
ReadArchive ReadBackAndCompare(const std::u16string& archivePath, const ExpectedEntries& expected);

} // namespace ziptest
