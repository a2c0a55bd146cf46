// The VAT dialog's picture (bitmap 506: the tax letter beside each group
// code), a PNG of 200 x 399 pixels in sixteen greys that the library carries
// in itself (drawn by draw_vat_picture.py, compiled in from mostran_506.png).
#pragma once

#include <string_view>

namespace settings::vat {

inline constexpr const char* kPictureName = "506";

// The PNG's bytes.
std::string_view vat_picture();

}  // namespace settings::vat
