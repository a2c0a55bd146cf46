/*
 * Tests the named-variable rules from one table of cases. Each case runs its steps on a freshly
 * reset store, then checks which names are still visible and with what values. Frames are
 * PrivateFrame objects in nested blocks, so they close in the order their calls would return. Two
 * further tests check that type tests see the current value, and that an array read back from a
 * variable still shares its elements with the stored one.
 */
#include "runtime/named_vars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/process_state.h"

namespace rt::vars {
namespace {

class NamedVars : public ::testing::Test {
 protected:
  testkit::ProcessStateGuard state_;
};

// Each case runs a few steps and then checks what remains visible.
struct Case {
  const char* name;
  std::function<void()> steps;
  std::vector<std::pair<const char*, Value>> visible;  // name -> value (NIL = must not exist)
};

TEST_F(NamedVars, EveryRule) {
  const std::vector<Case> cases = {
      {"public with a value overwrites an existing public",
       [] {
         set_public("nBrojac", 5);
         // Names ignore case, so "NBROJAC" overwrites "nBrojac" and 6 is expected.
         set_public("NBROJAC", 6);
       },
       {{"nBrojac", 6}}},
      {"public without a value creates false", [] { declare_public("lNovi"); }, {{"lNovi", false}}},
      {"public without a value keeps an existing value",
       [] {
         set_public("cFP", "POST");
         // The name differs only in case, so this is the same public, and its value "POST" is
         // kept.
         declare_public("cfp");
       },
       {{"cFP", "POST"}}},
      {"a private is visible to callees and gone after its function returns",
       [] {
         PrivateFrame outer;
         declare_private("s1", "naslov");
         {
           PrivateFrame callee;
           // The callee sees the caller's private. Assigning it there writes that private instead
           // of declaring a new one in the callee.
           ASSERT_EQ(get("S1"), Value("naslov"));
           assign("s1", "osvezen");
         }
         ASSERT_EQ(get("s1"), Value("osvezen"));
       },
       {{"s1", Value()}}},
      {"an undeclared assignment writes the caller's private",
       [] {
         PrivateFrame caller;
         declare_private("lRet", false);
         {
           PrivateFrame callee;
           assign("lRet", true);
         }
         ASSERT_EQ(get("lRet"), Value(true));
       },
       {{"lRet", Value()}}},
      {"an undeclared assignment writes the public when no private is visible",
       [] {
         // The empty text still counts as an existing public, so the assignment inside the frame
         // writes the public, and the value outlives the frame.
         set_public("c_PODACI", "");
         PrivateFrame callee;
         assign("c_podaci", "D100");
       },
       {{"c_PODACI", "D100"}}},
      {"an undeclared assignment with nothing visible dies with the assigning function",
       [] {
         PrivateFrame caller;
         {
           PrivateFrame callee;
           // Nothing is visible, so the private goes into the callee's frame and ends with it,
           // even though the caller's frame stays open.
           assign("c_STATUS", "x");
           ASSERT_TRUE(exists("c_STATUS"));
         }
         ASSERT_FALSE(exists("c_STATUS"));
       },
       {{"c_STATUS", Value()}}},
      {"names are never truncated",
       [] {
         set_public("KASA_STAV", "KASA_11");
         set_public("KASA_STAV_BROJ", "KASAB_11");
       },
       {{"kasa_stav", "KASA_11"}, {"Kasa_Stav_Broj", "KASAB_11"}}},
      {"a private hides the public of the same name until it ends",
       [] {
         set_public("fp", "POST");
         {
           PrivateFrame f;
           declare_private("fp", "FP550");
           ASSERT_EQ(get("fp"), Value("FP550"));
         }
       },
       {{"fp", "POST"}}},
      {"release ends the visible private, then the public",
       [] {
         set_public("wait_dialog_box", 1);
         PrivateFrame f;
         declare_private("wait_dialog_box", 2);
         // The first release ends the private and shows the public's 1 again; the second release
         // removes the public.
         release("wait_dialog_box");
         ASSERT_EQ(get("wait_dialog_box"), Value(1));
         release("wait_dialog_box");
       },
       {{"wait_dialog_box", Value()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store. An ASSERT that fails inside steps returns from that
    // lambda only, and the loop goes on to check what is visible and to run the next case.
    reset_all();
    c.steps();
    for (const auto& [name, value] : c.visible) {
      // An expected NIL means the name must not exist at all, not that it holds NIL.
      if (value.is_nil())
        EXPECT_FALSE(exists(name)) << name;
      else
        EXPECT_EQ(get(name), value) << name;
    }
  }
}

TEST_F(NamedVars, TypeTestsSeeTheVisibleValue) {
  EXPECT_FALSE(holds("test_mod_rada_programa", Type::Text));
  set_public("test_mod_rada_programa", "");
  EXPECT_TRUE(holds("test_mod_rada_programa", Type::Text));
  set_public("test_mod_rada_programa", 1);
  // holds looks at the value's current type, so the same name fails the text test once it holds a
  // number.
  EXPECT_FALSE(holds("test_mod_rada_programa", Type::Text));
}

TEST_F(NamedVars, ArraysAreSharedByReference) {
  set_public("aLista", Value::array({1, 2}));
  Value copy = get("aLista");
  // The check expects the push through the copy to reach the public's array as well, taking its
  // size from 2 to 3.
  copy.as_array().push_back(3);
  EXPECT_EQ(get("aLista").as_array().size(), 3u);
}

}  // namespace
}  // namespace rt::vars
