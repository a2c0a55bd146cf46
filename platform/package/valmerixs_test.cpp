/*
 * Tests the server library through rt::invoke, as the host calls it. Declaring the variables must
 * keep texts and clear anything else, and firm and year must be found in both Windows and Unix
 * folder paths. A registration must reach the current database only after DB_PUT and then BAZA.
 */
#include "platform/package/valmerixs.h"

#include <gtest/gtest.h>

#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "testing/process_state.h"

namespace package {
namespace {

class Valmerixs : public ::testing::Test {
 protected:
  testkit::ProcessStateGuard state_;
};

TEST_F(Valmerixs, ServerVariablesExistAndKeepTheirTexts) {
  rt::vars::set_public("DB_adresa", "C:\\VALMERIX\\FIRME\\FIRMA-07\\2015");
  // A number here, so the declaring call below must turn it into "".
  rt::vars::set_public("DB_kivo", 3);
  rt::invoke(CREATE_SERVER_VARIJABLE, {});
  EXPECT_EQ(rt::vars::get("DB_adresa"), rt::Value("C:\\VALMERIX\\FIRME\\FIRMA-07\\2015"));
  for (const char* name : {"DB_firma", "DB_naziv", "DB_godina", "DB_objekt", "DB_objeko", "DB_kivo"})
    EXPECT_EQ(rt::vars::get(name), rt::Value("")) << name;
  EXPECT_EQ(rt::invoke(FI_FIRMA, {1}), rt::Value("07"));
  EXPECT_EQ(rt::invoke(FI_GODINA, {1}), rt::Value("2015"));
}

TEST_F(Valmerixs, FirmAndYearFromOtherFolders) {
  struct Case {
    const char* folder;
    const char* firm;
    const char* year;
  };
  for (const Case& c :
       {Case{"/srv/valmerix/firme/firma-02/2024", "02", "2024"}, Case{"/srv/kasa", "", ""}, Case{"", "", ""}}) {
    SCOPED_TRACE(c.folder);
    rt::vars::set_public("DB_adresa", c.folder);
    EXPECT_EQ(rt::invoke(FI_FIRMA, {1}), rt::Value(c.firm));
    EXPECT_EQ(rt::invoke(FI_GODINA, {1}), rt::Value(c.year));
  }
}

TEST_F(Valmerixs, RegistrationSetsTheVariables) {
  rt::invoke(CREATE_SERVER_VARIJABLE, {});
  // The NIL argument in DB_objeko's place is recorded as "".
  rt::invoke(CREATE_SERVER_UPIS, {"/data/2024", "01", "", "2024", "05", rt::Value(), ""});
  EXPECT_EQ(last_registration(), (Registration{"/data/2024", "01", "", "2024", "05", "", ""}));
  EXPECT_EQ(rt::vars::get("DB_objekt"), rt::Value("05"));
  // Only a committed registration becomes the current database.
  EXPECT_EQ(rt::invoke(BAZA, {}), rt::Value(true));
  // BAZA before this DB_PUT copies only what was committed earlier, so the new folder is not yet
  // current.
  EXPECT_NE(current_database()[0], "/data/2024");
  EXPECT_EQ(rt::invoke(DB_PUT, {}), rt::Value(true));
  // DB_PUT alone commits without changing the current database.
  EXPECT_NE(current_database()[0], "/data/2024");
  EXPECT_EQ(rt::invoke(BAZA, {}), rt::Value(true));
  EXPECT_EQ(current_database(), last_registration());
}

}  // namespace
}  // namespace package
