// The list box of CD names (Windows build): the shell creates it and stores its handle here;
// FillCatalogueList rebuilds it.
#ifndef KORVALITH_CATALOGUE_LIST_H
#define KORVALITH_CATALOGUE_LIST_H

#include <windows.h>

#include "catalogue.h"

// Null until the list box exists; FillCatalogueList then does nothing.
extern HWND cdListBox;

// Rebuilds cdListBox from the records in use, in slot order, and selects its first line. Does
// nothing while the list box does not exist. Returns 1.
int FillCatalogueList(Catalogue *table);

#endif
