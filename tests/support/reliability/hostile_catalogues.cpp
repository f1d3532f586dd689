/*
 * Builds whole data files in memory by joining a header that carries a chosen count to repeated
 * record images, or by filling a string with one byte. Where the header is built, the expected
 * number is the smallest of its count, the images present and 300, and 0 for a negative count.
 * What the images hold does not change it.
 */
#include "hostile_catalogues.h"

#include <limits.h>

#include "catalogue_fixture.h"

namespace {

// The rows of a single repeated byte use both sizes: 16 + 3 * 2568 = 7720 bytes, as long as a
// header and three images.
const size_t kHeaderSize = 16;
const size_t kImageSize = 2568;

std::string Images(int count, const std::string &image) {
  std::string bytes;
  for (int i = 0; i < count; i++) bytes += image;
  return bytes;
}

}  // namespace

std::vector<HostileCatalogue> HostileCatalogues(void) {
  const std::string sound = ImageBytes(1, 1, TextsFor("cd"));
  // 256 letters leave no byte for a NUL in a text of that size, yet these records still count.
  const std::string noTerminator = ImageBytes(1, 0, SameText(std::string(256, 'T')));
  const std::string highBytes(kImageSize, '\xff');
  const std::string zeroes(kImageSize, '\0');
  return {
      {"count -1 before 3 images", HeaderBytes(-1) + Images(3, sound), 0},
      {"count 0 before 3 images", HeaderBytes(0) + Images(3, sound), 0},
      {"count 300, 300 images", HeaderBytes(300) + Images(300, sound), 300},
      {"count 300, 301 images", HeaderBytes(300) + Images(301, sound), 300},
      {"count 301, 301 images", HeaderBytes(301) + Images(301, sound), 300},
      {"count 301, 299 images", HeaderBytes(301) + Images(299, sound), 299},
      {"count 2147483647, 301 images", HeaderBytes(INT_MAX) + Images(301, sound), 300},
      {"count 2147483647, no image", HeaderBytes(INT_MAX), 0},
      {"texts without a NUL", HeaderBytes(3) + Images(3, noTerminator), 3},
      {"texts without a NUL, 300 of them", HeaderBytes(300) + Images(300, noTerminator), 300},
      {"0xff everywhere", std::string(kHeaderSize + 3 * kImageSize, '\xff'), 0},
      {"0xff images under a sound header", HeaderBytes(3) + Images(3, highBytes), 3},
      {"0xff images, count 301", HeaderBytes(301) + Images(301, highBytes), 300},
      {"zero bytes everywhere", std::string(kHeaderSize + 3 * kImageSize, '\0'), 0},
      {"zero images under a sound header", HeaderBytes(3) + Images(3, zeroes), 3},
      {"header alone, cut", std::string("[QZT]", 5), 0},
  };
}
