#include "platform/tables/ntx/ntx_build.h"

#include <algorithm>
#include <cstring>

#include "platform/tables/ntx/ntx_page.h"

namespace tables::ntx {

using namespace ntx::format;

namespace {

void write_header(std::string& image, const NtxBuildParams& params, const Geometry& g, uint32_t root) {
  char* h = image.data();
  put16(h + kOffSignature, kSignature);
  put16(h + kOffVersion, 1);
  put32(h + kOffRoot, root);
  put32(h + kOffFree, 0);
  put16(h + kOffItemSize, static_cast<uint16_t>(g.item_size()));
  put16(h + kOffKeyLength, static_cast<uint16_t>(g.key_length));
  put16(h + kOffDecimals, static_cast<uint16_t>(params.decimals));
  put16(h + kOffMaxItems, static_cast<uint16_t>(g.max_items));
  put16(h + kOffHalf, static_cast<uint16_t>(g.max_items / 2));
  size_t n = std::min(params.expr_text.size(), static_cast<size_t>(kExprBytes - 1));
  std::memcpy(h + kOffExpr, params.expr_text.data(), n);
  h[kOffUnique] = params.unique ? 1 : 0;
  h[kOffDescending] = params.descending ? 1 : 0;
  if (params.table_generation) {
    std::memcpy(h + kOffGenerationTag, kGenerationTag, 4);
    put64(h + kOffGeneration, params.table_generation);
  }
}

}  // namespace

std::string build_ntx_image(const NtxBuildParams& params, std::vector<std::pair<std::string, uint32_t>> entries) {
  Geometry g{params.key_length, max_items_for(params.key_length)};
  const size_t klen = static_cast<size_t>(params.key_length);
  for (auto& e : entries) {
    if (e.first.size() != klen) e.first.resize(klen, ' ');
  }
  std::sort(entries.begin(), entries.end());
  if (params.unique) {
    auto last =
        std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    entries.erase(last, entries.end());
  }
  if (params.descending) std::reverse(entries.begin(), entries.end());

  const size_t max = static_cast<size_t>(g.max_items);
  std::string image;
  image.reserve(kPageSize * (entries.size() / (max / 2 + 1) + 3));
  image.resize(kPageSize, '\0');

  auto new_page = [&]() {
    uint32_t off = static_cast<uint32_t>(image.size());
    image.resize(image.size() + kPageSize);
    init_page(image.data() + off, g);
    return off;
  };

  // items: the entries placed on this level, by index into entries; children:
  // the pages of the level below (empty for leaves), one more than items.
  std::vector<uint32_t> items(entries.size());
  for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<uint32_t>(i);
  std::vector<uint32_t> children;

  while (true) {
    const size_t n = items.size();
    // Pages on this level: each but the last takes max entries plus one
    // separator for the level above; then the entries are spread evenly.
    const size_t pages = n <= max ? 1 : (n + 1 + max) / (max + 1);
    const size_t keys = n - (pages - 1);
    std::vector<uint32_t> separators, level_pages;
    size_t pos = 0, cpos = 0;
    for (size_t p = 0; p < pages; ++p) {
      size_t c = keys / pages + (p < keys % pages ? 1 : 0);
      uint32_t off = new_page();
      PageView page(image.data() + off, g);
      page.set_count(static_cast<int>(c));
      for (size_t i = 0; i < c; ++i) {
        const auto& e = entries[items[pos + i]];
        page.set_recno(static_cast<int>(i), e.second);
        page.set_key(static_cast<int>(i), e.first.data());
      }
      if (!children.empty()) {
        for (size_t i = 0; i <= c; ++i) page.set_child(static_cast<int>(i), children[cpos + i]);
        cpos += c + 1;
      }
      pos += c;
      if (p + 1 < pages) separators.push_back(items[pos++]);
      level_pages.push_back(off);
    }
    if (pages == 1) {
      write_header(image, params, g, level_pages[0]);
      return image;
    }
    items = std::move(separators);
    children = std::move(level_pages);
  }
}

}  // namespace tables::ntx
