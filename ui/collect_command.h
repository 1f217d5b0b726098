#pragma once
// The Collect command of both collector dialogs: the selected game's "*.erl" files into one
// archive on the Desktop, every step logged.
#include <string>

#include "ui/collector_log.h"
#include "ui/collector_texts.h"

namespace ui {

// What the dialog's selection asks for.
struct CollectRequest {
    std::u16string registryKey;      // below HKEY_LOCAL_MACHINE, holding "BaseDir"
    const char* subfolder = nullptr; // GameGuard folder below the install folder; null: none
    std::u16string archiveName;      // file name on the Desktop
};

// One collection, every line to `log`; it touches no window, so any thread may run it. An
// exception of the family ends the collection and is logged with the texts' failure line. The
// archive is reported saved only when it was created and closed whole; otherwise its path is
// logged as not saved.
void CollectInto(LogSink& log, const CollectRequest& request, const CollectorTexts& texts);

} // namespace ui
