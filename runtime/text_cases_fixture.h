// Tests only: a table of text results, each against the text it should be,
// named so a failure says which case it was.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt::testing {

struct TextCase {
  const char* name;
  std::string actual;
  std::string expected;
};

inline void expect_all(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace rt::testing
