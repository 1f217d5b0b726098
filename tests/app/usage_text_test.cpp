// The usage text, byte for byte, and the program name it carries.
#include "app/usage_text.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace {

// The program name is passed in, so the expected text does not depend on how the test program is
// called. The text ends in an empty line, and a change of spacing or order in the list must be
// made here too.
TEST(UsageText, IsExactForKestroExe) {
    const std::u16string expected = u"GameGuard ERL Collector\n"
                                    u"\tUsage: Kestro.exe [Game Code]\n"
                                    u"\t\tM1_KOR : Morwyn1 KOR Live\n"
                                    u"\t\tM1_KOR_TEST : Morwyn1 KOR Test\n"
                                    u"\t\tM2_KOR : Morwyn2 KOR Live\n"
                                    u"\t\tM2_KOR_TEST : Morwyn2 KOR Test\n"
                                    u"\t\tVEXA_KOR : VEXA KOR Live\n"
                                    u"\t\tVEXA_KOR_TEST : VEXA KOR Test\n"
                                    u"\t\tEMF_KOR : Ember&Fall KOR Live\n"
                                    u"\t\tEMF_KOR_TEST : Ember&Fall KOR Test\n"
                                    u"\t\tEMF_TWN : Ember&Fall TWN\n"
                                    u"\t\tEMF_USA : Ember&Fall USA\n"
                                    u"\t\tTEMPORA : Tempora KOR\n"
                                    u"\t\tTKT : TKT\n"
                                    u"\n";
    // Compared as UTF-8 so that a mismatch prints as readable text.
    EXPECT_EQ(platform::ToUtf8(ComposeUsageText(u"Kestro.exe")), platform::ToUtf8(expected));
}

TEST(UsageText, NamesTheRunningProgramWithoutItsFolder) {
    const std::string text = platform::ToUtf8(BuildUsageText());
    // This test program is app_tests (app_tests.exe on Windows).
    EXPECT_NE(text.find("\tUsage: app_tests"), std::string::npos) << text;
    // The usage line runs up to the [Game Code] mark. The slash search below starts at "Usage: ";
    // if that were missing, the start would be npos and nothing would be searched, which the
    // expectation above reports.
    const std::string usageLine = text.substr(0, text.find(" [Game Code]\n"));
    EXPECT_EQ(usageLine.find_first_of("/\\", usageLine.find("Usage: ")), std::string::npos)
        << "the folder of the program leaked into: " << usageLine;
}

} // namespace
