/*
 * Holds the expected controls as eight rows and turns a slot number into one of them. The ten edit
 * fields share a single row, whose y is worked out for each slot, so the slots after them are
 * numbered nine higher than their rows.
 */
#include "control_table.h"

namespace {

// clang-format off
const ControlRow kControlTable[] = {
  // handle            class      text                                style       ext. style        X    Y    W    H  id  step
  {"backgroundStatic", "STATIC",  "",                                 0x5000000E, 0,                0,   0, 499, 400,  0,  0},
  {"cdListBox",        "LISTBOX", "",                                 0x50200000, WS_EX_CLIENTEDGE, 10,  30, 234, 255, 0,  0},
  {"editField",        "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 54, 230, 17,  0, 34},
  {"addButton",        "BUTTON",  "&Ajouter un CD dans la liste",     0x50000000, 0,                17, 295, 220, 20, 10,  0},
  {"deleteButton",     "BUTTON",  "&Supprimer le CD de la liste",     0x50000000, 0,                17, 320, 220, 20, 11,  0},
  {"saveButton",       "BUTTON",  "&Enregistrer le CD dans la liste", 0x50000000, 0,                17, 345, 220, 20, 12,  0},
  {"myCdCheckBox",     "BUTTON",  "",                                 0x50000003, 0,                20, 373,  14, 14, 13,  0},
  {"aboutButton",      "BUTTON",  "&A Propos...",                     0x50000000, 0,               157, 370,  80, 17, 14,  0},
};
// clang-format on

}  // namespace

ControlRow ControlRowOfSlot(int slot) {
  if (slot < SLOT_FIRST_EDIT) return kControlTable[slot];
  if (slot < SLOT_FIRST_EDIT + EDIT_COUNT) {
    ControlRow row = kControlTable[SLOT_FIRST_EDIT];
    // row is a copy, so the table keeps its first y: slot 5 gives 54 + 34 * 3 = 156.
    row.y += row.lineHeight * (slot - SLOT_FIRST_EDIT);
    return row;
  }
  // Slot 12 gives row 3, the add button, and slot 16 gives row 7, the last; slots must stay within
  // 0..16.
  return kControlTable[slot - EDIT_COUNT + 1];
}
