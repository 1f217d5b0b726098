#pragma once
// Dialog mode: the collector dialog in the chosen language, run modally with no parent window.
#include "app/run_mode.h"

// Creates the dialog on the heap, runs it modally and deletes it. How the dialog ended is not used.
void RunCollectorDialog(DialogLanguage language);
