/*
 * Maps parsed options to a run mode and a language identifier to a dialog language, keeping no
 * state.
 */
#include "app/run_mode.h"

#include "platform/user/ui_language.h"

RunMode ChooseRunMode(const Utility::CCommandLineParser& options) {
    // Tests presence, not value: "-h -game:TKT" asks for help although "h" is empty.
    if (options.FindOption(u"h") || options.FindOption(u"?")) {
        return RunMode::HelpRequest;
    }
    if (!options.FindOption(u"game")) {
        return RunMode::DialogMode;
    }
    return RunMode::ConsoleRun;
}

DialogLanguage ChooseDialogLanguage(std::uint16_t uiLanguage) {
    return uiLanguage == platform::kLanguageKorean ? DialogLanguage::Korean
                                                   : DialogLanguage::English;
}
