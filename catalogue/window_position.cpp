#include "window_position.h"

namespace {

int Overlap(const PixelRect &a, const PixelRect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PixelRect WorkspaceToScreen(PixelRect workspace, PixelRect monitor, PixelRect workArea) {
  int dx = workArea.left - monitor.left;
  int dy = workArea.top - monitor.top;
  return {workspace.left + dx, workspace.top + dy, workspace.right + dx, workspace.bottom + dy};
}

int CaptionReachable(int x, int y, int width, int captionHeight, const PixelRect *monitors,
                     int monitorCount) {
  // Far-off stored positions must not overflow into a rectangle that seems on screen.
  long long right = static_cast<long long>(x) + width;
  long long bottom = static_cast<long long>(y) + captionHeight;
  PixelRect caption = {x, y, right > 0x7fffffff ? 0x7fffffff : static_cast<int>(right),
                       bottom > 0x7fffffff ? 0x7fffffff : static_cast<int>(bottom)};
  for (int i = 0; i < monitorCount; i++) {
    if (Overlap(caption, monitors[i])) return 1;
  }
  return 0;
}
