// A library planted where a program must not look for its libraries: when
// it is loaded, its constructor appends a line to the file that
// KASA_PLANTED_MARKER names. It stands in, under every library name a
// program needs, for what someone could put into a folder the program runs
// from.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void mark_loaded() {
  const char* marker = std::getenv("KASA_PLANTED_MARKER");
  if (!marker) return;
  const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const char line[] = "the planted library was loaded\n";
  const ssize_t written = ::write(fd, line, sizeof line - 1);
  (void)written;
  ::close(fd);
}

}  // namespace
