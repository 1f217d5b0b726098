#pragma once
// The English collector dialog (template 129), for every user-interface language but Korean: a
// single game and no bits radios, since its one game has one GameGuard folder for both clients.
#include "ui/collector_dlg.h"

class CKestroEnDlg : public CCollectorDlg {
public:
    CKestroEnDlg();
};
