#include "settings/store/kasa_ini_keys.h"

#include <optional>
#include <string>

#include "platform/ini/ini_parse.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "settings/store/settings_loader.h"
#include "testing/store_fixture.h"

namespace settings::store {
namespace {

using testing::slurp;
using testing::spit;
using testing::testdata;

class KasaIniKeysTest : public testing::StoreTest {};

// What a key of `text` reads as, by its kind, as the file holds it.
rt::Value value_in(std::string_view text, const KasaIniKey& k) {
  const std::optional<std::string_view> v = ini::find_value(ini::parse(text), k.section, k.key);
  const std::string stored(v.value_or(""));
  switch (k.kind) {
    case KeyKind::Number:
      return rt::Value(rt::val(stored));
    case KeyKind::Logical:
      return rt::Value(ini::leading_int(stored) != 0);
    case KeyKind::Text:
      break;
  }
  return rt::Value(stored);
}

// The file that gives every key of the table a value of its own: a key added
// to the table without a line here turns this red.
TEST_F(KasaIniKeysTest, TheFileOfEveryKeyHoldsEveryRow) {
  const std::string text = testdata("kasa_ini_every_key.ini");
  const ini::Document doc = ini::parse(text);
  for (const KasaIniKey& k : kKasaIniKeys)
    EXPECT_TRUE(ini::find_value(doc, k.section, k.key).has_value()) << "[" << k.section << "] " << k.key;
}

// A load publishes every row the table marks as loaded under the variable the
// row names, with the file's value, and none of the others: a row the loader
// skips, reads from another key or publishes under another name turns this
// red.
TEST_F(KasaIniKeysTest, EveryLoadedRowReachesItsVariableAndNoOtherRowIsLoaded) {
  const std::string text = testdata("kasa_ini_every_key.ini");
  spit(kasa_ini(), text);
  EXPECT_TRUE(call(&KASA_INI_UCITAJ).is_nil());
  int loaded = 0;
  for (const KasaIniKey& k : kKasaIniKeys) {
    SCOPED_TRACE(k.key);
    if (k.loaded.variable == nullptr) {
      EXPECT_FALSE(rt::vars::exists(k.key));
      continue;
    }
    ++loaded;
    EXPECT_EQ(var(k.loaded.variable), value_in(text, k));
  }
  // The load keeps the file as it was.
  EXPECT_EQ(slurp(kasa_ini()), text);
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace settings::store
