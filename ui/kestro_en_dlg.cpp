/*
 * Supplies the English design, for which the base registers no bits-radio handlers.
 */
#include "ui/kestro_en_dlg.h"

#include "ui/language_designs.h"

CKestroEnDlg::CKestroEnDlg() : CCollectorDlg(ui::EnglishDesign()) {}
