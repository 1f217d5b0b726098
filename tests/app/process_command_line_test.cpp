// The POSIX port rebuilds its command line from /proc. A helper started with arguments the test
// chooses reports the text it rebuilt, and the option table of that text must hold each argument
// as it was given, whatever the test runner itself was started with.
#include "app/command_line_parser.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Table = Utility::CCommandLineParser::OptionTable;

// Runs the program with exactly these arguments (the first is its path) and returns what it wrote.
std::string OutputOf(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char chunk[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << arguments[0] << " (error " << spawned << ")";
        return {};
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments[0] << " failed";
    return output;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Printable(const Table& table) {
    std::string out;
    for (const auto& [name, value] : table) {
        out += "[" + platform::ToUtf8(name) + "] = [" + platform::ToUtf8(value) + "]\n";
    }
    return out;
}

TEST(ProcessCommandLine, EachArgumentOfTheProcessReachesTheOptionTableAsGiven) {
    const std::string program = KESTRO_PRINT_COMMAND_LINE;
    const std::vector<std::string> arguments = {
        program, "-game:EMF_USA",          "-out:/tmp/My Logs/x-y.zip",
        "--H",   "-basedir:/게임/엠버 폴", "gtest_filter=A.B"};
    const std::string text = OutputOf(arguments);
    EXPECT_EQ(text.rfind("\"" + program + "\" ", 0), 0u) << text;

    const Utility::CCommandLineParser parser(platform::FromUtf8(text));
    const Table expected = {
        {platform::FromUtf8(Lower(program)), u""},
        {u"game", u"EMF_USA"},
        {u"out", u"/tmp/My Logs/x-y.zip"},
        {u"h", u""},
        {u"basedir", platform::FromUtf8("/게임/엠버 폴")},
        // '=' is an ordinary character: the whole argument is one name.
        {u"gtest_filter=a.b", u""},
    };
    EXPECT_EQ(Printable(parser.Options()), Printable(expected)) << text;
}

} // namespace
