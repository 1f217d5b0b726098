// The POSIX port rebuilds its command line from /proc; this test reads its own.
#include "app/command_line_parser.h"
#include "platform/command_line.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(ProcessCommandLine, StartsWithTheQuotedProgramPathAndKeepsTheArguments) {
    std::ifstream proc("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(proc)), std::istreambuf_iterator<char>());
    const std::string program = raw.substr(0, raw.find('\0'));

    const std::u16string text = platform::ProcessCommandLine();
    EXPECT_EQ(platform::ToUtf8(text).rfind("\"" + program + "\"", 0), 0u) << platform::ToUtf8(text);

    // CTest starts this program with a --gtest_filter=... argument; '=' is an ordinary character,
    // so the whole argument is one name.
    const Utility::CCommandLineParser parser(text);
    const auto& options = parser.Options();
    const auto filter = options.lower_bound(u"gtest_filter=");
    ASSERT_NE(filter, options.end()) << platform::ToUtf8(text);
    EXPECT_EQ(filter->first.rfind(u"gtest_filter=", 0), 0u) << platform::ToUtf8(text);
}

} // namespace
