// libFuzzer target for the readers of table files made elsewhere: the DBF
// header parser and the NTX header and page reader with its cursor, its
// updates and the whole walks of a read-only open (in runs, and a level at a
// time). The first input byte picks
// the reader: even the DBF header, odd an index whose key field K is as wide
// as the second byte says. Any bytes must give a status or a bounded walk,
// never a crash, a hang or a read out of bounds.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tables/dbf/header.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/ntx/ntx_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void fuzz_dbf_header(std::string_view bytes) {
  tables::dbf::Header h;
  if (!tables::dbf::parse_header(bytes, bytes.size(), "F.DBF", h).ok()) return;
  check(h.header_length <= bytes.size());
  int64_t width = 1;
  for (const tables::dbf::Field& f : h.fields) {
    check(f.offset == width && f.width > 0);
    width += f.width;
  }
  check(width == h.record_length);
  check(h.header_length + static_cast<uint64_t>(h.record_count) * h.record_length <= bytes.size());
}

void fuzz_ntx(int key_width, std::string_view bytes) {
  int fd = ::memfd_create("ntx", 0);
  if (fd < 0) return;
  if (tables::write_at(fd, bytes.data(), bytes.size(), 0)) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    tables::ntx::NtxFile f;
    std::vector<tables::ntx::KeyField> fields = {{"K", 'C', key_width, 0, 1}};
    for (bool exclusive : {true, false}) {
      if (!f.open(path, fields, {.exclusive = exclusive}).ok()) break;
      // A walk ends by itself, however damaged the tree: it meets no more
      // entries than the file's pages can hold (the file as the last pass
      // left it).
      struct stat st;
      if (::fstat(fd, &st) != 0) break;
      const int most = static_cast<int>(st.st_size / 1024) * 100;
      bool damaged = false;
      auto look = [&] { damaged = damaged || f.last_error().kind() == tables::Status::Kind::Corruption; };
      int steps = 0;
      for (bool on = f.first(); on && steps <= most; on = f.next()) ++steps;
      check(steps <= most);
      look();
      steps = 0;
      for (bool on = f.last(); on && steps <= most; on = f.prev()) ++steps;
      check(steps <= most);
      look();
      f.seek("A");
      look();
      f.seek_entry(std::string(static_cast<size_t>(key_width), 'M'), 7);
      look();
      // A damaged file may refuse any change; the fuzzer looks for crashes
      // and hangs, so the refusals themselves are of no interest here. Once
      // a walk found damage, no change goes in.
      for (int i = 0; i < 40; ++i) {
        tables::Status s = f.insert(std::string(1, static_cast<char>('A' + i % 26)), static_cast<uint32_t>(i + 1));
        check(!damaged || s.kind() == tables::Status::Kind::Corruption);
        damaged = damaged || s.kind() == tables::Status::Kind::Corruption;
      }
      for (int i = 0; i < 40; i += 3) {
        tables::Status s = f.erase(std::string(1, static_cast<char>('A' + i % 26)), static_cast<uint32_t>(i + 1));
        check(!damaged || s.kind() == tables::Status::Kind::Corruption);
        damaged = damaged || s.kind() == tables::Status::Kind::Corruption;
      }
      f.close();
      // The start's check: a whole walk of a read-only open meets what the
      // moves meet and ends as they end.
      tables::ntx::NtxFile moving, walking;
      const tables::ntx::NtxOpenOptions read_only{.exclusive = exclusive, .read_only = true};
      if (!moving.open(path, fields, read_only).ok() || !walking.open(path, fields, read_only).ok()) break;
      if (::fstat(fd, &st) != 0) break;
      const size_t cap = static_cast<size_t>(st.st_size / 1024) * 100;
      std::vector<std::pair<std::string, uint32_t>> moves, runs;
      for (bool on = moving.first(); on && moves.size() <= cap; on = moving.next())
        moves.emplace_back(moving.key(), moving.recno());
      walking.for_each_run([&](const tables::ntx::EntryRun& run) {
        for (int i = 0; i < run.count; ++i) runs.emplace_back(run.key(i), run.recno(i));
        return runs.size() <= cap;
      });
      check(moves.size() <= cap && runs == moves);
      check(walking.last_error().kind() == moving.last_error().kind());
      // The check's walk a level at a time ends too; where it and the moves
      // find no damage, they meet the same entries (in another order).
      tables::ntx::NtxFile paging;
      if (!paging.open(path, fields, read_only).ok()) break;
      std::vector<std::pair<std::string, uint32_t>> pages;
      paging.for_each_page([&](const tables::ntx::EntryRun& run) {
        for (int i = 0; i < run.count; ++i) pages.emplace_back(run.key(i), run.recno(i));
        return pages.size() <= cap;
      });
      check(pages.size() <= cap + 256);
      if (paging.last_error().ok() && moving.last_error().ok()) {
        std::sort(pages.begin(), pages.end());
        std::sort(moves.begin(), moves.end());
        check(pages == moves);
      }
    }
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] % 2 == 0)
    fuzz_dbf_header(bytes);
  else
    fuzz_ntx(1 + data[1] % 64, bytes);
  return 0;
}
