// Where the main window may open and where it stood: the arithmetic of rectangles, free of any
// window system so that it is tested anywhere with screens of every layout.
#ifndef KORVALITH_WINDOW_POSITION_H
#define KORVALITH_WINDOW_POSITION_H

// Edges in pixels, right and bottom exclusive, as Windows gives them.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

// The rectangle that a minimised window's placement gives in workspace coordinates, which
// start at the top-left corner of the work area of the window's monitor, turned into screen
// coordinates: a taskbar at the top or left of that monitor moves the work area.
PixelRect WorkspaceToScreen(PixelRect workspace, PixelRect monitor, PixelRect workArea);

// 1 when some part of the caption bar of a window of this width whose top-left corner is at
// x, y lies on one of the monitors: only then can the user reach it and drag the window.
int CaptionReachable(int x, int y, int width, int captionHeight, const PixelRect *monitors,
                     int monitorCount);

#endif
