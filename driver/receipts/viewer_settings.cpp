/*
 * Writes LIST.INI for one of three view kinds and shows a text file with it. list_ini_text sizes
 * the window per kind and gets its font line from font_line. write_list_ini puts the result on
 * disk for the front end's desktop. NOTEPAD2 writes the chosen kind, views the file, then writes
 * the full kind again.
 */
#include "driver/receipts/viewer_settings.h"

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/text_viewer.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"

namespace driver::receipts {

namespace {

// Help and Receipt return their own lines; Full leaves the switch and takes the shared last line.
const char* font_line(ViewKind kind) {
  switch (kind) {
    case ViewKind::Help:
      return "Default Style=font:Fixedsys; charset:238; size:8";
    case ViewKind::Receipt:
      return "Default Style=font:Courier New; charset:238; size:10  // 24-03-2020  // Fixedsys";
    case ViewKind::Full:
      break;
  }
  return "Default Style=font:Courier New; charset:238; size:10  // 24-03-2020 Fixedsys";
}

}  // namespace

// Help width is characters times 7, rounded half away from zero, so 61 characters give 427 pixels.
// On a 1280 x 1024 desktop, Full is 1200 x 864.
std::string list_ini_text(ViewKind kind, double help_width, int desktop_width, int desktop_height) {
  long long width = 0, height = 0;
  switch (kind) {
    case ViewKind::Help:
      width = static_cast<long long>(rt::round_half_away(help_width * 7, 0));
      height = 500;
      break;
    case ViewKind::Receipt:
      width = 320;
      height = 650;
      break;
    case ViewKind::Full:
      width = desktop_width - 80;
      height = desktop_height - 160;
      break;
  }
  return base::viewer_settings_text({width, height, font_line(kind)}, desktop_width, desktop_height);
}

void write_list_ini(ViewKind kind, double help_width) {
  auto [w, h] = ui::desktop_size();
  // The viewer then keeps its previous settings; the box says why.
  const rt::Status written =
      rt::write_file_atomic(rt::in_program_dir("LIST.INI"), list_ini_text(kind, help_width, w, h));
  if (!written.ok()) base::C_GRESKA("Upis u LIST.INI nije uspeo:\r" + rt::shown_path(written.message()), "LIST.INI");
}

rt::Value LIST_HELP(const rt::Args& args) {
  // Without a usable number the help view is 100 characters wide, which is 700 pixels.
  write_list_ini(ViewKind::Help, args[0].number_or(100));
  return rt::Value();
}

rt::Value LIST_BON(const rt::Args&) {
  write_list_ini(ViewKind::Receipt);
  return rt::Value();
}

rt::Value LIST_FUL(const rt::Args&) {
  write_list_ini(ViewKind::Full);
  return rt::Value();
}

rt::Value NOTEPAD2(const rt::Args& args) {
  std::string file = args[0].is_text() ? args[0].as_text() : base::CTXT();
  std::string mode = args[1].is_text() ? args[1].as_text() : "HELP";
  if (mode == "HELP") {
    // The given width is scaled by 1.2, so 50 becomes 60 characters (420 pixels). A missing width
    // gives 100 unscaled.
    write_list_ini(ViewKind::Help, args[2].is_number() ? 1.2 * args[2].as_number() : 100);
  } else if (mode == "BON") {
    write_list_ini(ViewKind::Receipt);
  } else if (mode == "FULL") {
    write_list_ini(ViewKind::Full);
  } else {
    // Modes are compared exactly, so "help" or "" returns here before any write or view.
    return rt::Value();
  }
  base::LISTAJ(file);
  // After the viewer returns, LIST.INI is left at the full kind whichever kind was shown.
  write_list_ini(ViewKind::Full);
  return rt::Value();
}

}  // namespace driver::receipts
