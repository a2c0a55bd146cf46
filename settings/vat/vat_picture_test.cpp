// The dialog's picture as the library carries it (drawn by
// draw_vat_picture.py): a PNG of 200 x 399 pixels, 4 bits per pixel, a
// palette of sixteen grey levels, byte for byte the committed file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/folders.h"
#include "settings/vat/vat_picture.h"
#include "testing/files.h"

namespace {

uint32_t big_endian(const std::string& bytes, size_t at) {
  uint32_t n = 0;
  for (size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

TEST(VatPicture, SixteenGreysAtFourBitsPerPixel) {
  std::string committed;
  ASSERT_TRUE(rt::read_file(testkit::source_file("settings/vat/mostran_506.png"), committed).ok());
  const std::string png(settings::vat::vat_picture());
  EXPECT_EQ(png, committed);
  ASSERT_GT(png.size(), 33u + 12u + 48u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // IHDR: width, height, bit depth, colour type 3 (palette).
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 200u);
  EXPECT_EQ(big_endian(png, 20), 399u);
  EXPECT_EQ(png[24], 4);
  EXPECT_EQ(png[25], 3);
  // PLTE: 0, 17, 34, ... 255 as grey.
  EXPECT_EQ(big_endian(png, 33), 48u);
  EXPECT_EQ(png.substr(37, 4), "PLTE");
  for (size_t g = 0; g < 16; ++g)
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(static_cast<unsigned char>(png[41 + 3 * g + c]), g * 17) << g;
}

}  // namespace
