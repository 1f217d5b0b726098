#pragma once
// Scratch folders, source files and the hand-over of written archives to the black-box readers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/archive_reading.h"
#include "tests/support/test_data.h"

namespace ziptest {

using testsupport::Bytes;
using testsupport::ReadArchive;

// $KESTRO_TEST_TMP/<sub>, created; the test's scratch space.
std::u16string ScratchDir(const std::string& sub);

// Where an archive goes that the Python readers check after the tests: archives/<name>.zip.
std::u16string ReaderArchivePath(const std::string& name);

using ExpectedEntries = std::vector<std::pair<std::string, Bytes>>; // UTF-8 name, data

// Writes the sidecar listing the entries the readers must find in that archive, in order.
void ExpectForReaders(const std::u16string& archivePath, const ExpectedEntries& entries);

std::u16string Join(const std::u16string& dir, const std::string& name);
void WriteFileBytes(const std::u16string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::u16string& path);
bool FileExists(const std::u16string& path);
void RemoveFile(const std::u16string& path);

// Deterministic test data: random bytes, and text like a game's error log.
using testdata::RandomBytes;
Bytes LogText(std::uint32_t seed, std::size_t count);

// CRC-32 computed bit by bit, the judge of the fast one.
std::uint32_t ReferenceCrc32(const Bytes& data);

} // namespace ziptest
