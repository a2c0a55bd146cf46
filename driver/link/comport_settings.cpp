#include "driver/link/comport_settings.h"

#include <optional>

#include "driver/link/device_models.h"
#include "platform/base/table_failure.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "platform/ini/typed_ini.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_keys.h"

namespace driver::link {
namespace {

struct SettingKey {
  const char* name;
  char type;  // 'N', 'C' or 'L'
  rt::Value initial;
};

// The eight keys of a model section, in the order they are written.
const SettingKey* setting_keys() {
  static const SettingKey kKeys[8] = {
      {"nComPort", 'N', rt::Value(1)},  {"nBaudRate", 'N', rt::Value(19200)}, {"cParity", 'C', rt::Value("N")},
      {"nDataBits", 'N', rt::Value(8)}, {"nStopBits", 'N', rt::Value(1)},     {"lUseCrc", 'L', rt::Value(false)},
      {"tajming", 'N', rt::Value(25)},  {"tajmine", 'N', rt::Value(5)},
  };
  return kKeys;
}

// A stored value read the way INI_READ reads its type letter.
rt::Value typed(char type, std::string_view stored) {
  if (type == 'N') return rt::Value(rt::val(stored));
  if (type == 'L') return rt::Value(ini::leading_int(stored) != 0);
  return rt::Value(std::string(stored));
}

// A read time-out as stored: a whole number of milliseconds from 1 to 999
// (what the dialog's three-digit field holds) is taken as it stands. Anything
// else (empty, 0, negative, a fraction, not a number, 1000 and above) would
// leave the read no quiet time to wait for an answer, or none that fits the
// port's time-out, so the model's load takes the initial value instead; the
// file keeps what it holds.
rt::Value timing(std::string_view stored, const rt::Value& initial) {
  std::string text = rt::alltrim(stored);
  size_t point = text.find('.');
  std::string_view whole = std::string_view(text).substr(0, point);
  std::string_view fraction = point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
  auto digits_only = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  if (whole.empty() || !digits_only(whole) || !digits_only(fraction) ||
      fraction.find_first_not_of('0') != std::string_view::npos)
    return initial;
  double ms = rt::val(whole);
  return ms >= 1 && ms <= 999 ? rt::Value(ms) : initial;
}

bool is_timing(std::string_view key) { return key == "tajming" || key == "tajmine"; }

constexpr std::string_view kComportIni = "ComPort.INI";
constexpr std::string_view kKasaIni = "KASA.INI";

// One key written; when it is not, the box names the file and the key.
bool write_key(const std::string& type, std::string_view section, std::string_view key, const rt::Value& value,
               const std::string& file, std::string_view file_name) {
  if (ini::INI_WRITE(type, section, key, value, file)) return true;
  base::ini_write_failure_box(file_name, section, key, file);
  return false;
}

// One key of KASA.INI written, as its row of the settings' table of keys says.
bool write_kasa_key(const settings::store::KasaIniKey& key, const rt::Value& value, const std::string& file) {
  return write_key(settings::store::type_letter(key.kind), key.section, key.key, value, file, kKasaIni);
}

std::string model_argument(const rt::Args& args) {
  return args[0].is_text() ? args[0].as_text() : std::string(kDefaultModel);
}

}  // namespace

std::string program_folder() {
  std::string folder = rt::program_dir();
  rt::vars::assign("App_Folder_Exe", rt::Value(folder));
  return folder;
}

std::string comport_ini_file() { return program_folder() + "\\ComPort.INI"; }
std::string kasa_ini_file() { return program_folder() + "\\KASA.INI"; }

std::string default_comport_text() {
  const std::string crlf = "\r\n";
  std::string t = crlf;
  t += "[VALMERIX_CFG]" + crlf;
  t += "CFG_FAJL=C:\\VALMERIX\\ComPort.INI" + crlf;
  t += "[FP]" + crlf;
  t += std::string("cfp=") + kFreshFileModel + crlf;
  for (const DeviceModel* m : kSectionModels) {
    t += "[" + std::string(m->code) + "]" + crlf;
    t += "nComPort=" + std::to_string(m->port) + crlf;
    t += "nBaudRate=" + std::to_string(m->baud) + crlf;
    t += std::string("cParity=") + kDefaultParity + crlf;
    t += "nDataBits=" + std::to_string(kDefaultDataBits) + crlf;
    t += "nStopBits=" + std::to_string(kDefaultStopBits) + crlf;
    t += "lUseCrc=0" + crlf;
    t += "tajming=" + std::to_string(m->tajming) + crlf;
    t += "tajmine=" + std::to_string(kDefaultTajmine) + crlf;
  }
  t += crlf;
  return t;
}

bool write_default_comport_ini() { return ini::write_text(comport_ini_file(), default_comport_text()).ok(); }

std::vector<LoadedSetting> settings_from_text(std::string_view ini_text) {
  ini::Document doc = ini::parse(ini_text);
  std::string model(ini::find_value(doc, "FP", "cfp").value_or(""));
  std::vector<LoadedSetting> out;
  out.reserve(9);
  const SettingKey* keys = setting_keys();
  for (int i = 0; i < 8; ++i) {
    std::optional<std::string_view> stored = ini::find_value(doc, model, keys[i].name);
    rt::Value value = !stored                   ? keys[i].initial
                      : is_timing(keys[i].name) ? timing(*stored, keys[i].initial)
                                                : typed(keys[i].type, *stored);
    out.push_back({keys[i].name, std::move(value)});
  }
  out.push_back({"fp", rt::Value(model)});
  return out;
}

rt::Value UCITAJPORT(const rt::Args&) {
  std::string file = comport_ini_file();
  const SettingKey* keys = setting_keys();
  for (int i = 0; i < 8; ++i) rt::vars::set_public(keys[i].name, keys[i].initial);
  rt::vars::set_public("fp", rt::Value(kFreshFileModel));

  // Nothing is said here when the defaults cannot be written: the initial
  // values are loaded, and the next load tries the file again.
  if (!rt::file_exists(file)) (void)write_default_comport_ini();

  // One read of the file for all nine values.
  std::string text;
  if (!ini::read_text(file, text).ok()) text.clear();
  for (LoadedSetting& s : settings_from_text(text)) rt::vars::set_public(s.name, std::move(s.value));
  return rt::Value();
}

bool write_port_settings(const std::string& model) {
  const std::string file = comport_ini_file();
  if (!write_key("C", "FP", "cfp", rt::Value(model), file, kComportIni)) return false;
  const SettingKey* keys = setting_keys();
  for (int i = 0; i < 8; ++i)
    if (!write_key(std::string(1, keys[i].type), model, keys[i].name, rt::vars::get(keys[i].name), file, kComportIni))
      return false;
  return true;
}

bool record_model(const std::string& model) {
  if (!write_key("C", "FP", "cfp", rt::Value(model), comport_ini_file(), kComportIni)) return false;
  const std::string kasa = kasa_ini_file();
  if (!write_kasa_key(settings::store::kasa_ini_key("cFP"), rt::Value(model), kasa)) return false;
  const DeviceModel* m = find_device_model(model);
  return !m || write_kasa_key(settings::store::kasa_ini_key("cFiskalni_Printer"), rt::Value(m->name), kasa);
}

rt::Value UPISIPORT(const rt::Args& args) {
  (void)write_port_settings(model_argument(args));  // NIL either way; the box has named a failed key
  return rt::Value();
}

rt::Value UPISIFP(const rt::Args& args) {
  (void)record_model(rt::alltrim(model_argument(args)));  // NIL either way; the box has named a failed key
  return rt::Value();
}

rt::Value GDE__EXE(const rt::Args&) { return rt::Value(program_folder()); }

}  // namespace driver::link
