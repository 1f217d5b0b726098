#pragma once
// The dialog templates of ui/resources/dialogs.rc as data, made from the resource script while
// building, for the headless dialogs of the tests.
#include "gui/dialog_template.h"

namespace kestro_test {

// The template with resource identifier `id`, or null.
const gui::DialogTemplate* FindDialogTemplate(int id);

} // namespace kestro_test
