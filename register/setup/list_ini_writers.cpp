/*
 * Writes the outside viewer's LIST.INI for one kind of document and shows files with it. Each
 * writer export passes a fixed window and font to write_list_ini. write_list_ini reads the current
 * desktop size, builds the text through list_ini_text and writes it atomically into the program
 * folder. VIDIGA_TXT runs the writer chosen by kind, opens the file in the viewer, and then writes
 * the full-screen settings.
 */
#include "register/setup/list_ini_writers.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/text_viewer.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace mostran::setup {
namespace {

constexpr const char* kFixedsys = "Default Style=font:Fixedsys; charset:238; size:10";
constexpr const char* kLucida = "Default Style=font:Lucida Console; charset:238; size:8";

// Keeps the five texts of lines 3 to 7 in the writer's privates, as the
// viewer settings have always been formed.
void remember_lines(const std::string& resolution, const std::string& px, const std::string& py, const std::string& sx,
                    const std::string& sy) {
  // The privates live in the calling export's frame, so they are gone once the writer returns;
  // direct callers of list_ini_text need a frame of their own.
  rt::vars::declare_private("rezolucija", resolution);
  rt::vars::declare_private("px", px);
  rt::vars::declare_private("py", py);
  rt::vars::declare_private("sx", sx);
  rt::vars::declare_private("sy", sy);
}

void write_list_ini(const ViewerWindow& window) {
  // The desktop size is read at each write, so the window is centred on the desktop as it is now.
  const auto [w, h] = ui::desktop_size();
  const std::string text = list_ini_text(window, w, h);
  const std::string path = rt::resolve_in(base::GDE_EXE(), "LIST.INI");
  // The viewer then keeps its previous settings; the box says why.
  if (const rt::Status written = rt::write_file_atomic(path, text); !written.ok())
    base::C_GRESKA("Upis u LIST.INI nije uspeo:\r" + rt::shown_path(written.message()), "LIST.INI");
}

ViewerWindow full_screen() {
  const auto [w, h] = ui::desktop_size();
  // On a 1280 x 1024 desktop this gives a 1200 x 864 window, centred at 40, 80.
  return {w - 80LL, h - 160LL, kFixedsys};
}

}  // namespace

std::string list_ini_text(const ViewerWindow& window, int desktop_w, int desktop_h) {
  // Centring is plain halving without clamping, so 320 x 650 on 800 x 600 is placed at 240, -25.
  const base::ViewerPlacement p = base::viewer_placement(window, desktop_w, desktop_h);
  remember_lines(p.resolution, p.pos_x, p.pos_y, p.size_x, p.size_y);
  return base::viewer_settings_text(window, desktop_w, desktop_h);
}

rt::Value LIST_BON(const rt::Args&) {
  write_list_ini({320, 650, kFixedsys});
  return {};
}

rt::Value LIST_NALOG(const rt::Args&) {
  write_list_ini({340, 340, kFixedsys});
  return {};
}

rt::Value LIST_RACUN(const rt::Args&) {
  write_list_ini({840, 660, kLucida});
  return {};
}

rt::Value LIST_RESTORAN(const rt::Args&) {
  write_list_ini({600, 500, kFixedsys});
  return {};
}

rt::Value LIST_FUL(const rt::Args&) {
  write_list_ini(full_screen());
  return {};
}

rt::Value VIDIGA_TXT(const rt::Args& args) {
  // Anything but a text, including a missing argument, shows the standard report file.
  const std::string file = args[0].is_text() ? args[0].as_text() : base::CTXT();
  // The kind is matched exactly, so "bon" or "FULL" fall back to LIST_FUL.
  const std::string kind = args[1].is_text() ? args[1].as_text() : "FUL";
  rt::ExportFn writer = LIST_FUL;
  if (kind == "BON") {
    writer = LIST_BON;
  } else if (kind == "NALOG") {
    writer = LIST_NALOG;
  } else if (kind == "RACUN") {
    writer = LIST_RACUN;
  } else if (kind == "RESTORAN") {
    writer = LIST_RESTORAN;
  }
  // Written before the viewer starts, so the viewer opens on the kind's settings; LIST_FUL runs
  // afterwards whatever the kind was.
  rt::invoke(writer, {});
  base::LISTAJ(file);
  rt::invoke(LIST_FUL, {});
  return {};
}

}  // namespace mostran::setup
