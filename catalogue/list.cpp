#include "catalogue.h"
#include "catalogue_list.h"

HWND cdListBox;

// Every slot is looked at, not only the first recordCount, and the list must not sort, so
// that line i always shows slot i. The list is drawn once, when it is whole: redrawn after each
// of 300 lines it would freeze the window for seconds at start-up and at every Save or Delete.
int FillCatalogueList(Catalogue *table) {
  if (cdListBox == NULL) return 1;
  SendMessageA(cdListBox, WM_SETREDRAW, FALSE, 0);
  SendMessageA(cdListBox, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < MAX_CDS; i++) {
    if (table->slots[i].used != 1) continue;
    SendMessageA(cdListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table->slots[i].name));
  }
  SendMessageA(cdListBox, LB_SETCURSEL, 0, 0);
  SendMessageA(cdListBox, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(cdListBox, NULL, TRUE);
  return 1;
}
