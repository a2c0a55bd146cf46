/*
 * Tests the store library against a two-store SP_OB.DBF built in a fresh data folder. It checks
 * which store is current as MAG and DB_objekt change, and that the list comes back whole and in
 * record order.
 */
#include "platform/package/store_library.h"

#include <gtest/gtest.h>

#include "platform/package/package_fixture.h"

namespace package {
namespace {

using testing::make_table;

class StoreLibraryTest : public ::testing::Test {
 protected:
  void stores() {
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}},
               {{{"SIFRA_", "05"}, {"NAZIV1_", "Prodavnica Centar"}, {"OZNAK_", "R0"}},
                {{"SIFRA_", "20"}, {"NAZIV1_", "Veleprodaja"}, {"OZNAK_", "R1"}}});
  }
  testing::DataFolder data{"stores"};
};

TEST_F(StoreLibraryTest, CurrentStoreFromTheServerElseTheRegister) {
  stores();
  // Area 7 is selected so the test can check later that reading the list leaves the caller's
  // selection as it was.
  tables::select_area(7);
  rt::vars::set_public("MAG", "05");
  EXPECT_EQ(OBJEKAT_OSIFRA({}), rt::Value("05"));
  // The name keeps the padding of its 30-character field.
  EXPECT_EQ(OBJEKAT_ONAZIV({}), rt::Value("Prodavnica Centar             "));
  EXPECT_EQ(OBJEKAT_OTIP({}), rt::Value("R0"));
  rt::vars::set_public("DB_objekt", "20");
  EXPECT_EQ(OBJEKAT_OTIP({}), rt::Value("R1"));
  // An unknown code is still reported, but with no name or kind.
  rt::vars::set_public("DB_objekt", "99");  // not in the list
  EXPECT_EQ(OBJEKAT_OSIFRA({}), rt::Value("99"));
  EXPECT_EQ(OBJEKAT_ONAZIV({}), rt::Value(""));
  EXPECT_EQ(OBJEKAT_OTIP({}), rt::Value(""));
  EXPECT_EQ(tables::current_area(), 7);
  // The list's own area is closed again after each read.
  EXPECT_EQ(tables::area_of("SP_OB_LIB"), 0);
}

TEST_F(StoreLibraryTest, ListOfStoresInRecordOrder) {
  // Before stores() creates the file the list is missing, which shows as an empty array.
  EXPECT_TRUE(SYS_ARRAY_SPISKA_OBJEKATA({}).as_array().empty());  // no list
  stores();
  rt::Value list = SYS_ARRAY_SPISKA_OBJEKATA({});
  ASSERT_EQ(list.as_array().size(), 2u);
  const rt::ValueList& second = list.as_array()[1].as_array();
  EXPECT_EQ(second[0], rt::Value("20"));
  EXPECT_EQ(second[2], rt::Value("R1"));
}

}  // namespace
}  // namespace package
