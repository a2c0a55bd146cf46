// The configuration summary shown after a load on request: 27 lines, the
// option lines padded to a fixed width (in bytes, Windows-1250) and flagged
// "DA" or "NE".
#pragma once

#include <string>
#include <vector>

#include "settings/store/loaded_settings.h"

namespace settings::store {

// The lines of the summary. restaurant_bill_mode is [KASA_CFG]
// cStampaRacunaUgostitelja (0: the bill lists every article).
std::vector<std::string> summary_lines(const LoadedSettings& s, double restaurant_bill_mode);

// The lines joined by ";" (the line break of the base library's boxes).
std::string summary_text(const std::vector<std::string>& lines);

// Shows the summary box.
void show_summary(const std::string& text);

}  // namespace settings::store
