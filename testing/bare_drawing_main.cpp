// The anchor of a printing benchmark that times whole processes: a program
// of its own that loads cairo and pango and nothing of the register's,
// reads a draw list (draw_list.h; fonts named by their families) and draws
// it into a PDF file, as a program that only drew those pages would.
//
//   bare_drawing LIST PDF    exit 0 drawn; 1 the list or the drawing failed
#include <cstdio>
#include <string>

#include "testing/cairo_replay.h"
#include "testing/draw_list.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_drawing LIST PDF\n");
    return 1;
  }
  const std::optional<testkit::pages::DrawList> list = testkit::pages::read_draw_list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "bare_drawing: %s is not a draw list\n", argv[1]);
    return 1;
  }
  const testkit::pages::ReplayFonts fonts(*list, [](std::string_view family) { return std::string(family); });
  if (!testkit::pages::draw_on_cairo(*list, fonts, argv[2])) {
    std::fprintf(stderr, "bare_drawing: %s could not be drawn\n", argv[2]);
    return 1;
  }
  return 0;
}
