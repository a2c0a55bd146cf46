#include "platform/tables/index_group.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/tables/files/file_io.h"
#include "platform/tables/ntx/ntx_page.h"
#include "runtime/ascii_case.h"
#include "runtime/folders.h"

namespace tables {

namespace {

// Whether the index name (upper case) begins with the name of another table
// of the folder longer than the first `taken` letters, up to a "_" or its
// end.
bool names_a_longer_table(const std::filesystem::path& folder, const std::string& index, size_t taken) {
  for (size_t at = index.find('_', taken + 1);; at = index.find('_', at + 1)) {
    const std::string table = index.substr(0, at);
    if (table.size() > taken && rt::file_exists((folder / (table + ".DBF")).string())) return true;
    if (at == std::string::npos) return false;
  }
}

// The generation the header of the NTX file at path records; 0 when it
// records none or is no NTX header. Only a regular file is read.
uint64_t recorded_generation(const std::string& path) {
  bool not_a_file = false;
  const int fd = open_regular(path, O_RDONLY, not_a_file);
  if (fd < 0) return 0;
  char header[ntx::format::kPageSize];
  const bool read = read_at(fd, header, sizeof header, 0);
  ::close(fd);
  if (!read || ntx::format::get16(header + ntx::format::kOffSignature) != ntx::format::kSignature) return 0;
  return ntx::format::table_generation(header);
}

}  // namespace

bool named_after(const std::string& folder, const std::string& index, const std::string& table) {
  if (index != table && index.rfind(table + "_", 0) != 0) return false;
  return !names_a_longer_table(folder, index, table.size());
}

std::vector<GroupIndex> index_group(const std::string& table_path, uint64_t generation) {
  std::error_code ec;
  const std::filesystem::path table = std::filesystem::absolute(table_path, ec);
  const std::string folder = table.parent_path().string();
  const std::string stem = rt::upper_ascii(table.stem().string());
  std::vector<GroupIndex> out;
  for (const auto& entry : std::filesystem::directory_iterator(table.parent_path(), ec)) {
    const std::filesystem::path& p = entry.path();
    if (!rt::equal_ignoring_case(p.extension().string(), ".NTX")) continue;
    const uint64_t built_for = recorded_generation(p.string());
    if (built_for == 0) continue;
    if (built_for == generation || named_after(folder, rt::upper_ascii(p.stem().string()), stem))
      out.push_back({p.string(), built_for});
  }
  std::sort(out.begin(), out.end(), [](const GroupIndex& a, const GroupIndex& b) { return a.path < b.path; });
  return out;
}

}  // namespace tables
