// The package maker's lines that the demo receipts, the default non-fiscal
// receipt and the display banner print. Neutral texts; only their lengths
// are fixed: the web address 19 bytes, the name 20, the e-mail address 21,
// the telephone number 11.
#pragma once

#include <string_view>

namespace driver::receipts {

inline constexpr std::string_view kMakerWeb = "demo.valmerix.local";
inline constexpr std::string_view kMakerName = "VALMERIX - KASA DEMO";
inline constexpr std::string_view kMakerMail = "servis@valmerix.local";
inline constexpr std::string_view kMakerPhone = "011/123-456";
inline constexpr std::string_view kMakerPhones = "Tel: 011/123-456, 011/123-457";

static_assert(kMakerWeb.size() == 19 && kMakerName.size() == 20 && kMakerMail.size() == 21 && kMakerPhone.size() == 11);

}  // namespace driver::receipts
