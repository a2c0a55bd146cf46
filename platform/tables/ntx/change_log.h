// Which pages each update of a shared index changed, kept in the header's
// unused bytes so that other opens of the index re-read only those pages
// instead of every page they hold.
//
// At kOffChangeLog in the header page, little-endian:
//   0  "CHLG"
//   4  u16  the slot the next change goes into
//   6  u16  the newest version whose change was overwritten (the log knows
//           the changes after it)
//   8  kChangeSlots slots {u16 version, u32 page offset}; page 0 is an empty
//      slot
//
// The log stands beside the version counter and never replaces it: an open
// that cannot read every change since its version from the log (too many
// since, a program that changes the index without keeping the log, a log
// overwritten by a rebuild) re-reads everything, as it always did.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/tables/ntx/ntx_page.h"

namespace tables::ntx::format {

inline constexpr int kOffChangeLog = 576;
inline constexpr int kChangeSlots = 71;
inline constexpr int kChangeLogEnd = kOffChangeLog + 8 + 6 * kChangeSlots;
static_assert(kOffUpdateMark + kUpdateMarkBytes <= kOffChangeLog, "the change log overlaps the update mark");
static_assert(kChangeLogEnd <= kOffGenerationTag, "the change log overlaps the table generation");

// Records in header that the update which made version changed pages.
void log_changes(char* header, uint16_t version, const std::vector<uint32_t>& pages);

// The pages changed by the updates after version since, up to version now,
// when header's log holds them all; nothing when it does not.
std::optional<std::vector<uint32_t>> changes_since(const char* header, uint16_t since, uint16_t now);

}  // namespace tables::ntx::format
