// Support staff and scripts act on the console run's exit codes, so each writer result must keep
// its code. Two of them (ArchiveClosed, ArchiveWrongHandle) cannot arise from a run, which always
// adds to the fresh handle it created, so only this table guards them.
#include "collect/exit_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitCodes, EachArchiveResultKeepsItsExitCode) {
    struct Case {
        zip::ArchiveResult result;
        std::int32_t exitCode;
    };
    const Case cases[] = {
        {zip::ArchiveOk, 0},
        {zip::ArchiveFileError, 3004},
        {zip::ArchiveWriteError, 3006},
        {zip::ArchiveBadArgument, 3012},
        {zip::ArchiveClosed, 3016},
        {zip::ArchiveWrongHandle, 3019},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collect::ExitCodeOf(c.result), c.exitCode) << zip::ArchiveResultName(c.result);
    }
}

TEST(ExitCodes, UnknownResultIsNeverReportedAsSuccess) {
    for (const zip::ArchiveResult result : {0x1u, 0x100u, 0xFFFFFFFFu}) {
        EXPECT_NE(collect::ExitCodeOf(result), 0) << result;
    }
}

} // namespace
