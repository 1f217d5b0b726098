#include "ui/kestro_dlg.h"

#include "ui/collector_designs.h"

CKestroDlg::CKestroDlg() : CCollectorDlg(ui::KoreanDesign()) {}
