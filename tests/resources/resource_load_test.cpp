// The pictures as the system's resource loader hands them to the program: this test program
// carries the same resource script as Korvalith.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

const int kBackgroundWidth = 499;
const int kBackgroundHeight = 400;
const COLORREF kLightGrey = RGB(208, 208, 208);
const COLORREF kGround = RGB(0, 255, 0);  // a colour no icon pixel has

HINSTANCE Instance() { return GetModuleHandleA(NULL); }

// Holds plain handles and has no destructor, so each OpenCanvas needs one CloseCanvas, on
// whichever copy.
struct MemoryCanvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

MemoryCanvas OpenCanvas(int width, int height, COLORREF ground) {
  HDC screen = GetDC(NULL);
  MemoryCanvas canvas;
  canvas.dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with the new memory context, which still holds a
  // one-pixel monochrome bitmap; a bitmap made from that would be monochrome too, and the colours
  // read back later would be lost.
  canvas.bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(NULL, screen);
  canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
  RECT all = {0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(ground);
  FillRect(canvas.dc, &all, brush);
  DeleteObject(brush);
  return canvas;
}

// The old object goes back in first, because a bitmap cannot be deleted while it is selected into
// a device context.
void CloseCanvas(const MemoryCanvas &canvas) {
  SelectObject(canvas.dc, canvas.previous);
  DeleteObject(canvas.bitmap);
  DeleteDC(canvas.dc);
}

TEST(ResourcesBackground, LoadsAtTheClientAreaSizeWithItsFramesInPlace) {
  HBITMAP background = LoadBitmapA(Instance(), MAKEINTRESOURCEA(501));
  ASSERT_NE(background, nullptr);
  BITMAP info = {};
  ASSERT_NE(GetObjectA(background, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, kBackgroundWidth);
  EXPECT_EQ(info.bmHeight, kBackgroundHeight);

  MemoryCanvas canvas = OpenCanvas(kBackgroundWidth, kBackgroundHeight, RGB(0, 0, 0));
  HDC source = CreateCompatibleDC(canvas.dc);
  HGDIOBJ previous = SelectObject(source, background);
  BitBlt(canvas.dc, 0, 0, kBackgroundWidth, kBackgroundHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);

  // Corners of both frames are light grey; the pixels diagonally outside them are not, which
  // shows that the rows are in the right order and not shifted.
  const struct {
    // The upper frame has its corners at x 6 and 249, y 25 and 278. Were the picture shifted one
    // pixel right and down, (6, 25) would show what belongs at (5, 24), which is not light grey,
    // and the first point would fail.
    int x, y;
    bool lightGrey;
  } points[] = {
      {6, 25, true},   {249, 25, true},   {6, 278, true},  {249, 278, true},
      {5, 24, false},  {250, 24, false},  {5, 279, false}, {250, 279, false},
      {6, 287, true},  {249, 287, true},  {6, 392, true},  {249, 392, true},
      {5, 286, false}, {250, 286, false}, {5, 393, false}, {250, 393, false},
  };
  for (const auto &point : points) {
    COLORREF pixel = GetPixel(canvas.dc, point.x, point.y);
    EXPECT_EQ(pixel == kLightGrey, point.lightGrey)
        << "pixel (" << point.x << ", " << point.y << ") is " << std::hex << pixel;
  }
  CloseCanvas(canvas);
  DeleteObject(background);
}

TEST(ResourcesBackground, KeepsEightBitsAndItsGreyPalette) {
  // A DIB section keeps the bit depth and palette stored in the resource, while LoadBitmapA in the
  // test above gives a bitmap in the display's format.
  HBITMAP section = static_cast<HBITMAP>(
      LoadImageA(Instance(), MAKEINTRESOURCEA(501), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(section, nullptr);
  DIBSECTION info = {};
  // GetObjectA returns the full DIBSECTION size for a DIB section and the smaller BITMAP size for
  // another bitmap, so the equality also checks the kind of bitmap.
  ASSERT_EQ(GetObjectA(section, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.dsBmih.biWidth, kBackgroundWidth);
  EXPECT_EQ(info.dsBmih.biBitCount, 8);

  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ previous = SelectObject(dc, section);
  RGBQUAD colours[256] = {};
  ASSERT_EQ(GetDIBColorTable(dc, 0, 256, colours), 256u);
  SelectObject(dc, previous);
  DeleteDC(dc);
  const struct { int entry, grey; } entries[] = {{0, 0}, {200, 208}, {201, 0}, {255, 0}};
  for (const auto &e : entries) {
    const RGBQUAD &c = colours[e.entry];
    EXPECT_TRUE(c.rgbRed == e.grey && c.rgbGreen == e.grey && c.rgbBlue == e.grey)
        << "palette entry " << e.entry;
  }
  for (int i = 1; i <= 200; ++i) EXPECT_GT(colours[i].rgbRed, colours[i - 1].rgbRed) << i;
  DeleteObject(section);
}

// The group directory of an icon group, and the icon the system picks from it for a size.
int IconIdForSize(const char *group, int size) {
  HRSRC found = FindResourceA(NULL, group, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  if (found == NULL) return -1;
  PBYTE directory = static_cast<PBYTE>(LockResource(LoadResource(NULL, found)));
  return LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
}

// Builds the icon from the one image with this id, without the system's choice by size. The caller
// owns the result and releases it with DestroyIcon.
HICON IconFromResource(int id, int size) {
  HRSRC found = FindResourceA(NULL, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
  if (found == NULL) return NULL;
  PBYTE bits = static_cast<PBYTE>(LockResource(LoadResource(NULL, found)));
  return CreateIconFromResourceEx(bits, SizeofResource(NULL, found), TRUE, 0x00030000, size, size,
                                  LR_DEFAULTCOLOR);
}

TEST(ResourcesIcon, EachGroupGivesItsOwnTransparentDiscAtBothSizes) {
  const struct {
    const char *group;
    int size, id;
  } cases[] = {
      {MAKEINTRESOURCEA(500), 32, 1}, {MAKEINTRESOURCEA(500), 48, 2}, {"A", 32, 3}, {"A", 48, 4}};
  for (const auto &c : cases) {
    // MAKEINTRESOURCEA(500) is the number 500 stored in a pointer, not a text. Building a string
    // from it would read memory at address 500, hence the test before naming the row.
    std::string row = std::string(IS_INTRESOURCE(c.group) ? "group 500" : "group A") + ", size " +
                      std::to_string(c.size);
    EXPECT_EQ(IconIdForSize(c.group, c.size), c.id) << row;
    HICON icon = IconFromResource(c.id, c.size);
    ASSERT_NE(icon, nullptr) << row;
    ICONINFO parts = {};
    ASSERT_TRUE(GetIconInfo(icon, &parts)) << row;
    BITMAP colour = {};
    GetObjectA(parts.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, c.size) << row;
    EXPECT_EQ(colour.bmHeight, c.size) << row;
    // GetIconInfo makes new copies of both bitmaps, so they are deleted here while the icon stays
    // usable for drawing.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);

    MemoryCanvas canvas = OpenCanvas(c.size, c.size, kGround);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, c.size, c.size, 0, NULL, DI_NORMAL)) << row;
    const int middle = c.size / 2;
    // For size 32 this is 9, with the middle at 16, so the disc is probed at (25, 16) and (16, 7);
    // for size 48 it is 14, giving (38, 24) and (24, 10).
    const int ring = c.size * 3 / 10;  // between the hub and the rim
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kGround) << row << ": corner";
    EXPECT_EQ(GetPixel(canvas.dc, middle, middle), kGround) << row << ": centre hole";
    EXPECT_NE(GetPixel(canvas.dc, middle + ring, middle), kGround) << row << ": disc";
    EXPECT_NE(GetPixel(canvas.dc, middle, middle - ring), kGround) << row << ": disc";
    CloseCanvas(canvas);
    DestroyIcon(icon);
  }
}

TEST(ResourcesIcon, WindowIconLoadsFromGroup500) {
  // LoadIconA returns a shared icon in the system's icon size, so unlike the icons from
  // IconFromResource it is not destroyed here; the bitmaps from GetIconInfo are still the test's
  // own.
  HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(500));
  ASSERT_NE(icon, nullptr);
  ICONINFO parts = {};
  ASSERT_TRUE(GetIconInfo(icon, &parts));
  BITMAP colour = {};
  GetObjectA(parts.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
}

}  // namespace
