// Which mode a start runs. The order of the rules matters: a help request wins over a game, and
// the mere presence of "game" makes a console run.
#include "app/kestro_app.h"
#include "app/run_mode.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    std::u16string commandLine;
    RunMode mode;
};

const ModeCase kModeCases[] = {
    {u"Kestro.exe", RunMode::DialogMode},
    {u"", RunMode::DialogMode},
    {u"Kestro.exe -h", RunMode::HelpRequest},
    {u"Kestro.exe h", RunMode::HelpRequest},
    {u"Kestro.exe /H", RunMode::HelpRequest},
    {u"Kestro.exe -?", RunMode::HelpRequest},
    {u"Kestro.exe /?", RunMode::HelpRequest},
    {u"Kestro.exe -game:EMF_KOR -h", RunMode::HelpRequest},
    {u"Kestro.exe -h -game:EMF_KOR", RunMode::HelpRequest},
    {u"Kestro.exe -game:EMF_KOR /?", RunMode::HelpRequest},
    {u"Kestro.exe -game:EMF_KOR", RunMode::ConsoleRun},
    {u"Kestro.exe -game", RunMode::ConsoleRun},
    {u"Kestro.exe -game:", RunMode::ConsoleRun},
    {u"Kestro.exe -GAME:x -out:y", RunMode::ConsoleRun},
    {u"Kestro.exe -out:y -basedir:z", RunMode::DialogMode},
    {u"Kestro.exe -help", RunMode::DialogMode},
    {u"Kestro.exe -games:x", RunMode::DialogMode},
};

TEST(ChooseRunMode, FollowsTheRulesInOrder) {
    for (const ModeCase& c : kModeCases) {
        const Utility::CCommandLineParser options(c.commandLine);
        EXPECT_EQ(ChooseRunMode(options), c.mode) << platform::ToUtf8(c.commandLine);
    }
}

TEST(ChooseDialogLanguage, KoreanOnlyFor1042Exactly) {
    EXPECT_EQ(ChooseDialogLanguage(1042), DialogLanguage::Korean);
    // 0x0812 is another Korean sublanguage; 0x0012 the bare Korean primary language.
    for (std::uint16_t other : {1033, 0x0812, 0x0012, 0, 1041, 0xFFFF}) {
        EXPECT_EQ(ChooseDialogLanguage(other), DialogLanguage::English) << other;
    }
}

// The program path is the system's to read, never options: typed unquoted, a folder named "h"
// would make a help request and one named "game" a console run.
TEST(CKestroApp, ProgramPathIsNeverReadAsOptions) {
    const ModeCase cases[] = {
        {u"C:/Tools/h/kestro.exe", RunMode::DialogMode},
        {u"C:\\game\\kestro.exe", RunMode::DialogMode},
        {u"/usr/game:TKT/kestro", RunMode::DialogMode},
        {u"C:/Tools/h/kestro.exe -game:TKT", RunMode::ConsoleRun},
        {u"C:/game/kestro.exe\t-h", RunMode::HelpRequest},
        {u"\"C:/My Tools/h/kestro.exe\"", RunMode::DialogMode},
        {u"\"C:/My Tools/-game/kestro.exe\" /?", RunMode::HelpRequest},
        {u"\"C:/unterminated -h", RunMode::DialogMode},
    };
    for (const ModeCase& c : cases) {
        const CKestroApp app(c.commandLine);
        EXPECT_EQ(ChooseRunMode(app.Options()), c.mode) << platform::ToUtf8(c.commandLine);
    }
    const CKestroApp app(u"C:/game/kestro.exe -game:TKT");
    EXPECT_EQ(app.Options().FindOption(u"game"), u"TKT");
}

TEST(CKestroApp, HelpRequestWinsOverAGameAndEndsWithZero) {
    CKestroApp app(u"Kestro.exe -game:EMF_KOR -h");
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_TRUE(app.IsConsoleMode());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(CKestroApp, IsTheApplicationWhileItLives) {
    {
        CKestroApp app(u"Kestro.exe -h");
        EXPECT_EQ(AfxGetApp(), &app);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

} // namespace
