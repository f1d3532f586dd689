// The list box of CD names (Windows build): the shell creates it and stores its handle here;
// FillCatalogueList rebuilds it.
#ifndef KORVALITH_CATALOGUE_LIST_H
#define KORVALITH_CATALOGUE_LIST_H

#include <windows.h>

#include "catalogue.h"

// Null until the list box exists; FillCatalogueList then does nothing.
extern HWND cdListBox;

#endif
