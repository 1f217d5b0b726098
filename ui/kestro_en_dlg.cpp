#include "ui/kestro_en_dlg.h"

#include "ui/collector_designs.h"

CKestroEnDlg::CKestroEnDlg() : CCollectorDlg(ui::EnglishDesign()) {}
