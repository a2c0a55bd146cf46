#include "platform/tables/ntx/change_log.h"

#include <cstring>

namespace tables::ntx::format {

namespace {

constexpr char kTag[4] = {'C', 'H', 'L', 'G'};
constexpr int kOffNextSlot = kOffChangeLog + 4;
constexpr int kOffDropped = kOffChangeLog + 6;
constexpr int kOffSlots = kOffChangeLog + 8;

int slot_at(int i) { return kOffSlots + 6 * i; }

// How far version v lies after since, counting round the 16-bit wrap.
uint16_t after(uint16_t v, uint16_t since) { return static_cast<uint16_t>(v - since); }

}  // namespace

void log_changes(char* header, uint16_t version, const std::vector<uint32_t>& pages) {
  if (std::memcmp(header + kOffChangeLog, kTag, 4) != 0) {
    std::memset(header + kOffChangeLog, 0, kChangeLogEnd - kOffChangeLog);
    std::memcpy(header + kOffChangeLog, kTag, 4);
    // Nothing before this change is known.
    put16(header + kOffDropped, static_cast<uint16_t>(version - 1));
  }
  int next = get16(header + kOffNextSlot) % kChangeSlots;
  for (uint32_t page : pages) {
    char* slot = header + slot_at(next);
    if (get32(slot + 2) != 0) put16(header + kOffDropped, get16(slot));
    put16(slot, version);
    put32(slot + 2, page);
    next = (next + 1) % kChangeSlots;
  }
  put16(header + kOffNextSlot, static_cast<uint16_t>(next));
}

std::optional<std::vector<uint32_t>> changes_since(const char* header, uint16_t since, uint16_t now) {
  const uint16_t count = after(now, since);
  if (std::memcmp(header + kOffChangeLog, kTag, 4) != 0) return std::nullopt;
  if (count == 0 || count > kChangeSlots) return std::nullopt;
  // A change after since was overwritten: the pages it named are unknown.
  uint16_t dropped = after(get16(header + kOffDropped), since);
  if (dropped != 0 && dropped <= count) return std::nullopt;
  std::vector<uint32_t> pages;
  std::vector<bool> seen(count + 1u, false);
  for (int i = 0; i < kChangeSlots; ++i) {
    const char* slot = header + slot_at(i);
    uint32_t page = get32(slot + 2);
    uint16_t d = after(get16(slot), since);
    if (page == 0 || d == 0 || d > count) continue;
    seen[d] = true;
    pages.push_back(page);
  }
  // Every update writes at least one page: a version without any was made
  // by a program that does not keep the log.
  for (uint16_t d = 1; d <= count; ++d)
    if (!seen[d]) return std::nullopt;
  return pages;
}

}  // namespace tables::ntx::format
