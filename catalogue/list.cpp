#include "catalogue.h"
#include "catalogue_list.h"

HWND cdListBox;

// Every slot is looked at, not only the first recordCount, and the list must not sort, so
// that line i always shows slot i.
int FillCatalogueList(Catalogue *table) {
  if (cdListBox == NULL) return 1;
  SendMessageA(cdListBox, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < MAX_CDS; i++) {
    if (table->slots[i].used != 1) continue;
    SendMessageA(cdListBox, LB_ADDSTRING, 0, (LPARAM)table->slots[i].name);
  }
  SendMessageA(cdListBox, LB_SETCURSEL, 0, 0);
  return 1;
}
