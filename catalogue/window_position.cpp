/*
 * Works out where a window's caption bar would lie and whether it meets at least one work area.
 */
#include "window_position.h"

namespace {

int Overlap(const PixelRect &a, const PixelRect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int ClampedSum(long long a, long long b) {
  // Summed in 64 bits, where two ints cannot overflow, then held to the int range: 2147483647 + 3
  // gives 2147483647.
  long long sum = a + b;
  if (sum > 0x7fffffff) return 0x7fffffff;
  if (sum < -0x7fffffffLL - 1) return -0x7fffffff - 1;
  return static_cast<int>(sum);
}

}  // namespace

PixelRect CaptionBarAt(int x, int y, int width, CaptionMetrics metrics) {
  int top = ClampedSum(y, metrics.frameHeight);
  return {ClampedSum(x, metrics.frameWidth), top, ClampedSum(x, width - metrics.frameWidth),
          ClampedSum(top, metrics.captionHeight)};
}

int CaptionReachable(PixelRect caption, const PixelRect *workAreas, int workAreaCount) {
  for (int i = 0; i < workAreaCount; i++) {
    if (Overlap(caption, workAreas[i])) return 1;
  }
  return 0;
}
