#include "settings/store/kasa_ini_factory.h"

#include <optional>
#include <string>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "settings/store/factory_keys.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace settings::store {

namespace {

constexpr double kWrittenTone = 300;
constexpr double kReportedTone = 100;

ui::Box reset_box(ui::BoxKind kind, std::vector<std::string> lines) {
  ui::Box box;
  box.kind = kind;
  box.title = "Postavljanje Sistema na Default";
  box.lines = std::move(lines);
  return box;
}

bool confirmed() {
  return ui::question(reset_box(
      ui::BoxKind::Question,
      {"Postavljanje Sistema Programa, odnosno parametara", "rada programa kao i pojedinih operacija programa,",
       "na default vrednosti - na \"Fabričko Podešavanje\","_w, "čime će biti poništena sva dosadašnja setovanja."_w}));
}

rt::Status& factory_write() {
  static rt::Status status;
  return status;
}

}  // namespace

rt::Status last_factory_write() { return factory_write(); }

rt::Value KASA_INI_KREIRAJ(const rt::Args& args) {
  const std::string path = kasa_ini_path();
  const bool asked = args[0].is_number() && args[0].as_number() == 1;
  if (asked && !confirmed()) return rt::Value(false);

  // The keys go into the text one by one, by the same rules as a key write
  // on disk, and the file is replaced in one step: a crash leaves the old
  // file or the whole new one.
  rt::vars::assign("IniFile", new_tinifile(path));
  std::string text;
  for (const IniKey& k : factory_keys(factory_data_folder())) {
    if (std::optional<std::string> next = ini::set_value(text, k.section, k.key, ini::writable_value(k.value)))
      text = std::move(*next);
  }
  // A file that cannot be replaced stays as it was. Run silently, nothing is
  // said (the next load reports what it finds); asked for, the user learns
  // that the reset did not happen rather than being told it did.
  const rt::Status written = ini::write_text(path, text);
  factory_write() = written;

  rt::invoke(&CR_KASA, rt::Args{});
  ui::tone(kWrittenTone);
  if (asked && !written.ok()) {
    ui::message(reset_box(ui::BoxKind::Error, {"Upis u KASA.INI nije uspeo:", rt::shown_path(written.message())}));
  } else if (asked) {
    ui::tone(kReportedTone);
    ui::message(reset_box(ui::BoxKind::Info, {"Sistem rada programa postavljen je na default vrednosti",
                                              "čime su resetovana i poništena sva dosadašnja setovanja."_w}));
  }
  return rt::Value(true);
}

}  // namespace settings::store
