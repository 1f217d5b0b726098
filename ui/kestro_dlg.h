#pragma once
// The Korean collector dialog (template 102): one of twelve games, the bits of the client that
// was run, and the two commands of every collector dialog.
#include "ui/collector_dlg.h"

class CKestroDlg : public CCollectorDlg {
public:
    CKestroDlg();
};
