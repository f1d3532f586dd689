// The main window's class, title and style: what every box of the program shows as its
// caption, and what another copy looks for to bring this one forward.
#ifndef KORVALITH_WINDOW_IDENTITY_H
#define KORVALITH_WINDOW_IDENTITY_H

#define MAIN_WINDOW_CLASS "QZTC"
#define MAIN_WINDOW_TITLE "Korvalith Version 1.00"
#define MAIN_WINDOW_STYLE 0x100A0000  // WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX

#endif
