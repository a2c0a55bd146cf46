/*
 * Finds the outside text viewer from the KASA_VIEWER setting, runs it on the resolved file and
 * waits, or shows a box instead. It also builds the LIST.INI text that places the viewer's window
 * on the desktop. LISTAJ uses configured_viewer for the program path and show for every box.
 * viewer_settings_text gets its [Window] lines from viewer_placement.
 */
#include "platform/base/text_viewer.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/program_launcher.h"
#include "platform/base/program_services.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace base {

namespace {

// Built line by line: a ";" in a path is part of the path here.
void show(ui::BoxKind kind, std::vector<std::string> lines) {
  ui::Box b;
  b.kind = kind;
  b.title = "PREGLED TEKSTA"_w;
  b.lines = std::move(lines);
  ui::message(b);
}

}  // namespace

std::string configured_viewer() {
  const char* v = std::getenv("KASA_VIEWER");
  // An unset setting and an empty one both mean no viewer; LISTAJ then shows the file's path in an
  // info box.
  if (v == nullptr || *v == '\0') return "";
  std::string name = v;
  // A leading "/" marks a full path, used as it is; any other name is handed to
  // rt::in_program_dir, so PATH is never searched.
  if (name[0] == '/') return name;
  return rt::in_program_dir(name);
}

void LISTAJ(std::string_view file) {
  std::string path = rt::resolve_path(file);
  std::string viewer = configured_viewer();
  if (viewer.empty()) {
    show(ui::BoxKind::Info, {"Tekst je u datoteci:"_w, rt::shown_path(path)});
    return;
  }
  std::string error;
  // On failure `error` carries the cause, which becomes the third line of the error box.
  if (run_and_wait({viewer, path}, error)) return;
  show(ui::BoxKind::Error,
       {"Program za pregled teksta nije pokrenut:"_w, rt::shown_path(viewer), rt::shown_path(error),
        "Tekst je u datoteci:"_w, rt::shown_path(path)});
}

ViewerPlacement viewer_placement(const ViewerWindow& window, int desktop_width, int desktop_height) {
  // The sizes go in as doubles; pos[0] becomes PosX and pos[1] becomes PosY.
  const std::array<long long, 2> pos =
      CENTERPOS({static_cast<double>(window.width), static_cast<double>(window.height)},
                {static_cast<double>(desktop_width), static_cast<double>(desktop_height)});
  // For a 320x650 window on a 1920x1080 desktop this gives "1920x1080", "SizeX=320" and
  // "SizeY=650", with the two positions from CENTERPOS.
  return {std::to_string(desktop_width) + "x" + std::to_string(desktop_height), "PosX=" + std::to_string(pos[0]),
          "PosY=" + std::to_string(pos[1]), "SizeX=" + std::to_string(window.width),
          "SizeY=" + std::to_string(window.height)};
}

std::string viewer_settings_text(const ViewerWindow& window, int desktop_width, int desktop_height) {
  const ViewerPlacement p = viewer_placement(window, desktop_width, desktop_height);
  // Each placement line is written behind the resolution and a blank, for example "1920x1080
  // SizeX=320"; Maximized=0 is written the same way.
  const std::string r = p.resolution + " ";
  const std::vector<std::string> lines = {
      "[Notepad2]",        "[Window]",         r + p.pos_x,        r + p.pos_y,
      r + p.size_x,        r + p.size_y,       r + "Maximized=0",  "[Settings]",
      "SaveSettings=0",    "WordWrap=0",       "WordWrapIndent=0", "HighlightCurrentLine=0",
      "ShowLineNumbers=0", "ViewWhiteSpace=0", "EscFunction=2",    "AlwaysOnTop=1",
      "ShowToolbar=0",     "ShowStatusbar=0",  "[Default Text]",   "FileNameExtensions=txt; log; doc; ini; cfg",
      window.font_line,
  };
  std::string text;
  // A CR LF goes before each line, so the text opens with a line end and stops right after
  // font_line.
  for (const std::string& line : lines) text += "\r\n" + line;
  return text;
}

}  // namespace base
