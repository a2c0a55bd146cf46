// libFuzzer target for reading ComPort.INI: any file text must load without
// a crash, giving the nine settings with their types.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "driver/link/comport_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<driver::link::LoadedSetting> loaded = driver::link::settings_from_text(text);
  if (loaded.size() != 9) std::abort();
  const char types[] = "NNCNNLNNC";
  for (size_t i = 0; i < 9; ++i) {
    if (loaded[i].value.type_letter() != types[i]) std::abort();
  }
  return 0;
}
