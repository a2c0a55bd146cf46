/*
 * Tests that a draw list written to a file and read back holds the same calls, texts and numbers,
 * and that writing the read list again gives a byte-identical file. Texts with two-byte letters, a
 * line break and nothing at all must survive the round trip. Writing a list that holds a picture
 * call fails. Reading refuses a file cut short or ending in an unknown call, and a missing file,
 * while an empty file reads as an empty list.
 */
#include "testing/draw_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/folder_fixture.h"

namespace testkit::pages {
namespace {

// Read in binary mode so that a line break inside a text is compared as written; a file that
// cannot be opened gives an empty string.
std::string bytes_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One of each call, with texts a byte-for-byte copy must keep: letters of
// two bytes, a line break inside, nothing at all.
DrawList every_call() {
  printing::PageFont bold{.points = 9.5, .face = "DejaVu Sans", .bold = true, .italic = false};
  printing::PageFont italic{.points = 7, .face = "Liberation Mono", .bold = false, .italic = true};
  return {
      PageCall{595.2756, 841.8898, {17.0079, 17.0079, 578.2677, 824.8819}},
      TextCall{bold, "Šifra čaša\nđak", {.x = 1.0 / 3, .y = 40.25, .scale_x = 0.7, .clip_left = 17, .clip_right = 300}},
      TextCall{italic, "", {.x = 20, .y = 50, .scale_x = 1, .clip_left = 0, .clip_right = 578}},
      printing::BoxDrawing{
          .rect = {20, 60, 200, 90}, .radius_x = 4, .radius_y = 2.5, .frame_width = 0.75, .filled = true},
      LineCall{20, 100, 578.2677, 100.5, 0.25},
      PageEndCall{},
  };
}

TEST(DrawListTest, ListReadBackIsTheListWritten) {
  rt::testing::TestFolder folder("draw-list");
  const DrawList list = every_call();
  ASSERT_TRUE(write_draw_list(list, folder.file("a.list")));
  const std::optional<DrawList> read = read_draw_list(folder.file("a.list"));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), list.size());
  const auto& text = std::get<TextCall>((*read)[1]);
  EXPECT_EQ(text.utf8, "Šifra čaša\nđak");
  EXPECT_EQ(text.font, std::get<TextCall>(list[1]).font);
  // Compared exactly: 1.0 / 3 has no short decimal form, so a number rounded on its way through
  // the file would fail here.
  EXPECT_EQ(text.at.x, 1.0 / 3);
  EXPECT_EQ(text.at.scale_x, 0.7);
  EXPECT_EQ(std::get<TextCall>((*read)[2]).utf8, "");
  EXPECT_TRUE(std::get<TextCall>((*read)[2]).font.italic);
  const auto& box = std::get<printing::BoxDrawing>((*read)[3]);
  EXPECT_TRUE(box.filled);
  EXPECT_EQ(box.radius_y, 2.5);
  EXPECT_EQ(std::get<LineCall>((*read)[4]).y2, 100.5);
  EXPECT_TRUE(std::holds_alternative<PageEndCall>((*read)[5]));
  // Every number and flag: the list written again is the same file.
  ASSERT_TRUE(write_draw_list(*read, folder.file("b.list")));
  // Equal bytes show that every field, including those not checked one by one above, came back the
  // same.
  EXPECT_EQ(bytes_of(folder.file("a.list")), bytes_of(folder.file("b.list")));
}

// A list that is not whole, or holds what cannot be drawn again, is refused
// rather than drawn short.
TEST(DrawListTest, WhatCannotBeDrawnAgainIsRefused) {
  rt::testing::TestFolder folder("draw-list");
  DrawList with_picture = every_call();
  // Inserted after the page call, among calls that can be drawn, so the write must report failure
  // even though the rest could be written.
  with_picture.insert(with_picture.begin() + 1, PictureCall{"/data/LOGO1.BMP", {20, 20, 80, 60}});
  EXPECT_FALSE(write_draw_list(with_picture, folder.file("picture.list")));

  ASSERT_TRUE(write_draw_list(every_call(), folder.file("whole.list")));
  const std::string whole = bytes_of(folder.file("whole.list"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut inside a text", whole.substr(0, 80)},
      {"cut inside a number", whole.substr(0, 5)},
      {"an unknown call", whole + "X"},
  };
  // Each cut or extended copy of a valid file must be refused as a whole, never read as a shorter
  // list.
  for (const Case& c : cases) {
    folder.write("broken.list", c.bytes);
    EXPECT_FALSE(read_draw_list(folder.file("broken.list")).has_value()) << c.name;
  }
  EXPECT_FALSE(read_draw_list(folder.file("missing.list")).has_value());
  // No calls at all is still a whole list: an empty file reads as an empty list, unlike a missing
  // one.
  folder.write("empty.list", "");
  const std::optional<DrawList> empty = read_draw_list(folder.file("empty.list"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace testkit::pages
