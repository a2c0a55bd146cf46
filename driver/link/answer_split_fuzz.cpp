// libFuzzer target for the answer clean-up and split: any bytes from the line
// must split without a crash, and the parts must keep their shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "driver/link/frame.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string cleaned = driver::link::clean_answer(raw);
  check(cleaned.size() <= raw.size());
  if (!cleaned.empty() && (cleaned[0] == driver::link::kSyn || cleaned[0] == driver::link::kNak)) std::abort();
  driver::link::is_no_answer(cleaned);
  driver::link::AnswerParts parts = driver::link::split_answer(cleaned);
  if (parts.status.empty()) {
    check(parts.data.empty());
  } else {
    check(parts.status.size() == 6);
    check(parts.data.size() + 17 <= cleaned.size());
  }
  driver::link::split_answer(raw);
  return 0;
}
