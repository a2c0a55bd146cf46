/*
 * Draws the register's on-screen amount and shows its change boxes. initialize_colours loads a
 * blue-to-red ramp into the palette from index 16 upwards. draw_coloured_string fills a text path
 * with vertical lines whose colours walk that ramp, so the ramp must be loaded first. HEL does
 * both on the application surface in that order and publishes the surface and the font as host
 * variables. The host-facing wrappers turn a non-surface argument into false.
 */
#include "driver/receipts/amount_display.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

constexpr int kFirstRampIndex = 16;
constexpr int kOutlineColour = 1;
const char kAmountFont[] = "44.Helvetica";
constexpr Point kAmountPosition{2, 350};

// Returns null both for a non-object and for an object that is not a DrawingSurface, so callers
// need a single check.
std::shared_ptr<DrawingSurface> surface_arg(const rt::Value& v) {
  if (!v.is_object()) return nullptr;
  return std::dynamic_pointer_cast<DrawingSurface>(v.as_object());
}

void show_alert(const std::string& text, const std::string& title) { base::ALERTBOX(text, {"  PLATI  "}, title); }

}  // namespace

rt::Value XALERT(const rt::Args& args) {
  std::string amount = rt::alltrim(rt::str(args[0].number_or(0)));
  show_alert("KUSUR ZA KUPCA;" + amount + " Din.;", "KUSUR");
  show_alert("DOPLATA ZA KUPCA;" + amount + " Din.;", "DOPLATA");
  return rt::Value();
}

rt::Value XALERTBOX(const rt::Args& args) {
  std::vector<std::string> captions;
  if (args[2].is_array())
    for (const rt::Value& c : args[2].as_array()) captions.push_back(rt::to_text(c));
  base::ALERTBOX(args[1].text_or(""), captions, args[4].text_or(""));
  return rt::Value();
}

bool initialize_colours(DrawingSurface& surface) {
  int max = surface.max_colour_index();
  // At max 16 the span max - 16 is zero, and the step below would divide by it.
  if (max <= kFirstRampIndex) {
    base::C_PORUKA("RACUNAR NE MOZE DA PRIKAZE POTREBNE BOJE\r\nPostavite Display mod na: 256 Colors ili High Color",
                   "STOP");
    return false;
  }
  // Spreads 0..255 over the indices. With max 255 there are 240 entries (i = 0..239), index 16
  // gets red 0, and the last index reaches red 255.
  double step = 255.0 / (max - kFirstRampIndex);
  std::vector<Rgb> ramp;
  for (int i = 0; i <= max - kFirstRampIndex; ++i) {
    int red = static_cast<int>(rt::int_part(i * step));
    // Red plus blue is 255 at every entry, so the colour shifts from pure blue to pure red.
    ramp.push_back({red, 0, 255 - red});
  }
  // Ramp entry i goes to index 16 + i. The result is false when the surface refuses the palette.
  return surface.load_palette(kFirstRampIndex, ramp);
}

void draw_coloured_string(DrawingSurface& surface, Point at, std::string_view text) {
  TextBox box = surface.text_box(text);
  // The text box is relative to the text origin, so adding the position gives absolute corners.
  Point start{box.lower_left.x + at.x, box.lower_left.y + at.y};
  Point end{box.upper_right.x + at.x, box.upper_right.y + at.y};
  double width = end.x - start.x;
  int max = surface.max_colour_index();

  // The text outline becomes the current path, first used as the clip and later stroked.
  surface.text_path(at, text);
  // Saved because the fill and the outline both change the line colour.
  LineAttributes before = surface.line_attributes();
  surface.set_line_attributes({max});
  surface.clip_to_path(true);

  // One vertical line per unit, its colour walking the ramp from blue on the
  // left to red on the right.
  end.x = start.x;
  // At least 1, so a surface whose top index is 16 or lower still divides safely.
  int steps = std::max(1, max - kFirstRampIndex);
  // Example with width 100 and steps 239: 104/239 is about 0.435, so i = 0 gives colour 16, and i
  // = 105 gives offset 241, capped at 239, which is colour 255.
  double units_per_colour = (width + 4) / steps;
  for (int i = 0; i <= width + 5; ++i) {
    // A non-positive units_per_colour goes straight to the top colour instead of dividing by it.
    int offset = units_per_colour > 0 ? static_cast<int>(i / units_per_colour) : steps;
    surface.set_line_attributes({kFirstRampIndex + std::min(offset, steps)});
    // x advances before drawing, so the first line sits one unit right of the box's left edge. The
    // loop over i = 0..floor(width + 5) draws width + 6 lines.
    start.x += 1;
    end.x += 1;
    surface.line(start, end);
  }
  // The clip is lifted before the outline, so the outline is stroked unclipped.
  surface.clip_to_path(false);

  surface.set_line_attributes({kOutlineColour});
  surface.stroke_path();
  surface.set_line_attributes(before);
}

rt::Value INITIALIZECOLORS(const rt::Args& args) {
  std::shared_ptr<DrawingSurface> surface = surface_arg(args[0]);
  // A non-surface argument gives false without touching any palette or showing a box.
  return rt::Value(surface != nullptr && initialize_colours(*surface));
}

rt::Value DRAWCOLOREDSTRING(const rt::Args& args) {
  std::shared_ptr<DrawingSurface> surface = surface_arg(args[0]);
  if (surface == nullptr) return rt::Value(false);
  Point at;
  // A missing or short position array leaves at default-constructed.
  if (args[1].is_array() && args[1].as_array().size() >= 2)
    at = {args[1].as_array()[0].number_or(0), args[1].as_array()[1].number_or(0)};
  // NIL draws an empty string, and any other value goes through to_text.
  draw_coloured_string(*surface, at, args[2].is_nil() ? std::string() : rt::to_text(args[2]));
  return rt::Value(true);
}

rt::Value HEL(const rt::Args& args) {
  std::shared_ptr<DrawingSurface> surface = printing::application_surface();
  if (surface == nullptr) return rt::Value(false);  // its box said why
  // Published before the colour check, so oPS and oFont are set even when HEL returns false.
  rt::vars::set_public("oPS", rt::Value(rt::ObjectRef(surface)));
  rt::vars::set_public("oFont", rt::Value(rt::ObjectRef(std::make_shared<Font>(kAmountFont))));
  surface->set_font(kAmountFont);
  if (!initialize_colours(*surface)) return rt::Value(false);
  // Width 18 with 2 decimals, then trimmed: 1234.567 gives "1234.57" and -3.2 gives "-3.20".
  std::string amount = rt::alltrim(rt::str(args[0].number_or(0), 18, 2));
  surface->set_text_colour("N/W");
  surface->clear_cells(0, 0, 3, 29);
  surface->set_cursor(0, 0);
  draw_coloured_string(*surface, kAmountPosition, amount);
  // The host's own text colour; without one the window keeps black on white.
  if (rt::vars::holds("boja", rt::Type::Text)) surface->set_text_colour(rt::vars::get("boja").as_text());
  surface->finish();
  return rt::Value(true);
}

}  // namespace driver::receipts
