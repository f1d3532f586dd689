// Where the main window may open: the arithmetic of rectangles, free of any window system so
// that it is tested anywhere with screens of every layout.
#ifndef KORVALITH_WINDOW_POSITION_H
#define KORVALITH_WINDOW_POSITION_H

// The main window's outer size: fixed, so that the child controls lie over the background
// picture's painted labels; a first start centres a window of this size.
#define MAIN_WINDOW_WIDTH 505
#define MAIN_WINDOW_HEIGHT 425

// Edges in pixels, right and bottom exclusive, as Windows gives them.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

// The frame around the window and the caption bar inside its top edge, as the system draws them.
struct CaptionMetrics {
  int frameWidth;
  int frameHeight;
  int captionHeight;
};

// The caption bar of a window of this width whose outer top-left corner is at x, y: inside the
// frame, which cannot be dragged since the window cannot be resized. Far-off corners give a
// bar at the edge of the coordinates, never one that wraps onto the screen.
PixelRect CaptionBarAt(int x, int y, int width, CaptionMetrics metrics);

// 1 when some part of the caption bar lies in one of the monitors' work areas: only there can
// the user reach it and drag the window, not under a taskbar or a panel.
int CaptionReachable(PixelRect caption, const PixelRect *workAreas, int workAreaCount);

#endif
