// The on-screen amount: the colour ramp, the drawing on a recording surface
// and on the PNG image, and the change boxes.
#include "driver/receipts/amount_display.h"

#include <cairo.h>

#include <algorithm>

#include "testing/link_fixture.h"
#include "platform/printing/png_surface.h"
#include "platform/printing/recording_surface.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"

namespace {

using namespace driver::receipts;
using printing::PngSurface;
using printing::RecordingSurface;
using printing::set_application_surface;

// Each test runs in the fixture's program folder. TearDown clears the application surface, so one
// test's surface cannot carry into the next.
class AmountDisplay : public driver::link::testing::ProgramFolderFixture {
 protected:
  void TearDown() override {
    set_application_surface(nullptr);
    ProgramFolderFixture::TearDown();
  }
  // Installs a recording surface with the given top colour index as the application surface that
  // HEL draws on.
  std::shared_ptr<RecordingSurface> install(int max_colour_index = 255) {
    auto s = std::make_shared<RecordingSurface>(max_colour_index);
    set_application_surface(s);
    return s;
  }
  // Wraps a surface as the host object argument that INITIALIZECOLORS and DRAWCOLOREDSTRING take.
  static rt::Value object(const std::shared_ptr<RecordingSurface>& s) { return rt::Value(rt::ObjectRef(s)); }
};

TEST_F(AmountDisplay, TheRampRunsFromBlueAtSixteenToRedAtTheTop) {
  struct Case {
    int max;
    bool loaded;
    size_t entries;
  } cases[] = {{15, false, 0}, {16, false, 0}, {17, true, 2}, {255, true, 240}};
  for (const auto& c : cases) {
    auto s = std::make_shared<RecordingSurface>(c.max);
    // One scripted answer covers the single STOP box a refused case shows.
    script({"1"});
    EXPECT_EQ(rt::to_literal(rt::invoke(&INITIALIZECOLORS, {object(s)})), c.loaded ? ".T." : ".F.") << c.max;
    EXPECT_EQ(s->palette().size(), c.entries) << c.max;
    if (c.loaded) {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(s->palette().at(16), (Rgb{0, 0, 255})) << c.max;
      EXPECT_EQ(s->palette().at(c.max), (Rgb{255, 0, 0})) << c.max;
      int last_red = -1;
      for (const auto& [index, rgb] : s->palette()) {
        // Each entry keeps red plus blue at 255, and red never falls from one entry to the next.
        EXPECT_EQ(rgb.red + rgb.blue, 255) << index;
        EXPECT_GE(rgb.red, last_red) << index;
        last_red = rgb.red;
      }
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].title, "STOP");
      EXPECT_EQ(boxes()[0].lines, (std::vector<std::string>{"RACUNAR NE MOZE DA PRIKAZE POTREBNE BOJE",
                                                            "Postavite Display mod na: 256 Colors ili High Color"}));
    }
  }
}

TEST_F(AmountDisplay, TheAmountIsDrawnWithTwoDecimalsFilledAndOutlined) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{5, "5.00"}, {1234.567, "1234.57"}, {1234.5, "1234.50"}, {-3.2, "-3.20"}};
  for (const auto& c : cases) {
    auto s = install();
    // boja and the line attributes are set beforehand, so the test can see HEL restore the host's
    // colour and the previous attributes.
    rt::vars::set_public("boja", rt::Value("W+/B"));
    s->set_line_attributes({7});
    EXPECT_EQ(rt::to_literal(rt::invoke(&HEL, {c.amount})), ".T.") << c.text;
    const std::vector<std::string>& calls = s->calls();
    std::string path = "path (2,350) " + std::string(c.text);
    EXPECT_NE(std::find(calls.begin(), calls.end(), path), calls.end()) << c.text;
    // The font must be set before anything else reaches the surface.
    EXPECT_EQ(calls[0], "font 44.Helvetica");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clear 0,0 3,29"), calls.end());
    EXPECT_EQ(s->text_colour(), "W+/B");
    EXPECT_EQ(s->line_attributes(), (LineAttributes{7})) << "attributes restored";
    EXPECT_EQ(calls.back(), "finish");

    // One line per unit across the text box, from one unit right of its left
    // edge to six beyond its right, clipped to the letters, blue to red.
    TextBox box = s->text_box(c.text);
    double width = box.upper_right.x - box.lower_left.x;
    const auto& lines = s->lines();
    // i runs over 0..floor(width + 5), so a width of 100 gives 106 lines.
    ASSERT_EQ(lines.size(), static_cast<size_t>(width) + 6) << c.text;
    // The position adds 2 to x. The first line is one unit right of the box's left edge, and each
    // later line one unit further.
    EXPECT_EQ(lines.front().from.x, 2 + box.lower_left.x + 1);
    EXPECT_EQ(lines.back().from.x, 2 + box.lower_left.x + lines.size());
    for (const auto& l : lines) {
      EXPECT_EQ(l.from.x, l.to.x);
      EXPECT_EQ(l.from.y, 350 + box.lower_left.y);
      EXPECT_EQ(l.to.y, 350 + box.upper_right.y);
    }
    // With a 255-colour surface the lines start at ramp index 16 and end at the top, 255.
    EXPECT_EQ(lines.front().colour, 16);
    EXPECT_EQ(lines.back().colour, 255);
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // The ramp is drawn inside the clip, and the outline in colour 1 only after the clip is
    // lifted.
    EXPECT_LT(at("clip on"), at("clip off"));
    EXPECT_LT(at("clip off"), at("stroke 1"));

    EXPECT_TRUE(rt::vars::get("oPS").is_object());
    // oPS must be the very surface HEL drew on.
    EXPECT_EQ(rt::vars::get("oPS").as_object().get(), s.get());
    EXPECT_EQ(rt::vars::get("oFont").as_object()->class_name(), "XBPFONT");
  }
}

TEST_F(AmountDisplay, ADisplayWithoutTheRampDrawsNothing) {
  struct Case {
    const char* name;
    int max_colour_index;
    bool refuses_palette;
    size_t boxes;  // the STOP box of HEL and of INITIALIZECOLORS each
  } cases[] = {
      {"too few colours", 16, false, 2},
      {"the palette refused", 255, true, 0},
  };
  for (const auto& c : cases) {
    auto s = install(c.max_colour_index);
    if (c.refuses_palette) s->refuse_palette();
    script(std::vector<std::string>(c.boxes, "1"));
    rt::vars::set_public("boja", rt::Value("W+/B"));
    EXPECT_EQ(rt::to_literal(rt::invoke(&HEL, {5})), ".F.") << c.name;
    EXPECT_EQ(rt::to_literal(rt::invoke(&INITIALIZECOLORS, {object(s)})), ".F.") << c.name;
    // Nothing may be drawn: no text path, no ramp lines, and the text colour is never set.
    for (const std::string& call : s->calls()) EXPECT_EQ(call.find("path"), std::string::npos) << c.name << call;
    EXPECT_TRUE(s->lines().empty()) << c.name;
    EXPECT_EQ(s->text_colour(), "") << c.name;
    EXPECT_EQ(boxes().size(), c.boxes) << c.name;
  }
}

// The picture replaces whatever stands at its name in the program folder:
// a link another user put there is never written through.
TEST_F(AmountDisplay, ThePngImageShowsTheAmountInTheRampsColours) {
  testkit::spit(file("profile"), "operator's own");
  // IZNOS.PNG starts as a link to another file. After HEL the link must be gone and the linked
  // file unchanged.
  std::filesystem::create_symlink(file("profile"), file("IZNOS.PNG"));
  auto png = std::make_shared<PngSurface>(file("IZNOS.PNG"));
  set_application_surface(png);
  script({"1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&HEL, {1234.5})), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  // The box's last line names the image file that was written.
  EXPECT_EQ(boxes()[0].lines.back(), file("IZNOS.PNG"));
  EXPECT_EQ(testkit::slurp(file("profile")), "operator's own");
  EXPECT_FALSE(std::filesystem::is_symlink(file("IZNOS.PNG")));

  // Reads the written PNG back with cairo to check real pixels.
  cairo_surface_t* image = cairo_image_surface_create_from_png(file("IZNOS.PNG").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image);
  int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int bluish = 0, reddish = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each cairo image pixel is a native-endian 32-bit word, so on little-endian machines its
      // bytes in memory run blue, green, red, then alpha.
      const unsigned char* p = data + y * stride + x * 4;  // B G R x
      if (p[0] > 150 && p[2] < 100) ++bluish;
      if (p[2] > 150 && p[0] < 100) ++reddish;
    }
  }
  cairo_surface_destroy(image);
  // More than 20 pixels of each kind show that both ends of the ramp reached the image.
  EXPECT_GT(bluish, 20);
  EXPECT_GT(reddish, 20);
}

TEST_F(AmountDisplay, TheChangeBoxesComeBothAndInOrder) {
  // XALERT shows both boxes on each call, so two answers are scripted.
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&XALERT, {0})), "NIL");
  std::vector<ui::LogEntry> shown;
  for (const ui::LogEntry& e : ui_->log()) shown.push_back(e);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "KUSUR");
  // ALERTBOX splits the text at semicolons into lines, and the amount 0 prints as "0".
  EXPECT_EQ(shown[0].lines[0], "KUSUR ZA KUPCA");
  EXPECT_EQ(shown[0].lines[1], "0 Din.");
  EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"  PLATI  "});
  EXPECT_EQ(shown[1].title, "DOPLATA");
  EXPECT_EQ(shown[1].lines[0], "DOPLATA ZA KUPCA");

  script({"2"});
  // Arguments 1 and 4 are ignored. The scripted "2" picks a button, but the choice is dropped and
  // the call returns NIL.
  rt::invoke(&XALERTBOX, {rt::Value(), "A;B", rt::Value::array({"X", "Y"}), rt::Value(), "NASLOV"});
  ASSERT_EQ(ui_->log().size(), 1u);
  EXPECT_EQ(ui_->log()[0].title, "NASLOV");
  // The caption array becomes the buttons in order.
  EXPECT_EQ(ui_->log()[0].buttons, (std::vector<std::string>{"X", "Y"}));
}

}  // namespace
