/*
 * Runs the shared dialog on the Korean design, adding no behaviour.
 */
#include "ui/kestro_dlg.h"

#include "ui/language_designs.h"

CKestroDlg::CKestroDlg() : CCollectorDlg(ui::KoreanDesign()) {}
