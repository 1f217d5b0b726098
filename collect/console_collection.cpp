#include "collect/console_collection.h"

#include "platform/console.h"

// The console run is not part of the program yet: say so, and fail, so that no caller takes a
// run that collected nothing for a success.
std::int32_t RunConsoleCollection(const std::optional<std::u16string>& /*archivePath*/,
                                  const std::u16string& /*gameCode*/,
                                  const std::optional<std::u16string>& /*baseFolder*/) {
    platform::WriteConsoleText(u"Kestro: the console collection run is not built yet.\n",
                               platform::ConsoleStream::Error);
    return 1;
}
