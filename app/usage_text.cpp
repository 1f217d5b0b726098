/*
 * Builds the help text by joining a fixed heading, the executable's file name and one line per
 * entry of the console catalog, in table order.
 */
#include "app/usage_text.h"

#include "catalog/game_catalog.h"
#include "platform/paths/path_file_name.h"
#include "platform/process/module_file_name.h"
#include "platform/text/text.h"

std::u16string ComposeUsageText(std::u16string_view programName) {
    // Line feeds alone: the text is the same on every system.
    std::u16string text = u"GameGuard ERL Collector\n";
    text += u"\tUsage: ";
    text += programName;
    text += u" [Game Code]\n";
    // The TKT entry, for example, gives two tabs, then "TKT : TKT" and a line feed.
    for (const catalog::ConsoleGame& game : catalog::ConsoleGames()) {
        text += u"\t\t";
        text += platform::Widen(game.code);
        text += u" : ";
        text += platform::Widen(game.description);
        text += u"\n";
    }
    text += u"\n";
    return text;
}

std::u16string BuildUsageText() {
    const std::u16string path = platform::ModuleFileName();
    return ComposeUsageText(platform::FindFileName(path.c_str()));
}
