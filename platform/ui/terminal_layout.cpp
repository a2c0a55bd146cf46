#include "platform/ui/terminal_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/control_match.h"
#include "platform/ui/form_session.h"
#include "platform/ui/terminal_key_line.h"

namespace ui {

namespace {

int cells(double v) { return static_cast<int>(std::lround(v)); }

int trimmed_width(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? 0 : static_cast<int>(end + 1);
}

// A label or field whose text would read on into the next one's: at least
// one blank cell stands between them.
bool reads_on(ControlKind k) { return k == ControlKind::Text || k == ControlKind::Entry; }

// An empty band this wide or wider left of every control is dropped.
constexpr int kWidestMargin = 6;

// An entry shows at least this much of its text when room is short.
constexpr int kMinEntryCells = 4;

struct Item {
  double row = 0, col = 0;  // in the form's coordinates, parents added
  int parent = -1;          // the group box named as parent
};

std::vector<Item> positions(const Form& f) {
  std::vector<Item> items(f.controls.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Control& c = f.controls[i];
    Item& it = items[i];
    if (!c.parent.empty()) it.parent = find_control(f, c.parent);
    if (it.parent >= 0 && f.controls[static_cast<size_t>(it.parent)].kind != ControlKind::GroupBox) it.parent = -1;
    const Item base = it.parent >= 0 ? items[static_cast<size_t>(it.parent)] : Item{};
    it.row = base.row + c.pos.row;
    // Right after the control before it: sorts just after it on the line.
    it.col = c.pos.col < 0 ? (i > 0 ? items[i - 1].col + 0.001 : 0) : base.col + c.pos.col;
  }
  return items;
}

// A text that does not fit the room wraps: its widest line and line count.
void wrap_into(std::string_view text, int room, int extra, Place& p) {
  int need = trimmed_width(text);
  if (need + extra <= room || room - extra < 10) {
    p.need = p.width = need + extra;
    return;
  }
  std::vector<std::string> lines = wrap_text(text, room - extra);
  int widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
  p.need = p.width = widest + extra;
  p.height = static_cast<int>(lines.size());
}

struct Squeeze {
  int max_width = 0;
  bool compact = false;  // no blank rows between controls
  int shrink = 0;        // lines fewer for text areas and lists
};

// Width, height and the cells its text needs, before any move; `room`: the
// columns from its place to the form's right edge.
void measure(const FormSession& s, size_t i, int room, int shrink, Place& p) {
  const Control& c = s.form().controls[i];
  int w = cells(c.size.width), h = std::max(1, cells(c.size.height));
  const std::string& shown = s.shown_text(i);
  switch (c.kind) {
    case ControlKind::Text:
      wrap_into(shown, room, 0, p);
      break;
    case ControlKind::GroupBox:
      p.need = shown.empty() ? 0 : static_cast<int>(shown.size()) + 4;
      p.width = std::max(w, p.need);
      p.height = std::max(2, h);
      break;
    case ControlKind::Entry: {
      // Where room is short an entry shrinks (it scrolls as it is typed
      // into), but never below what shows its value whole.
      const int pick = s.has_pick_list(i) ? 2 : 0;
      p.width = (w > 0 ? w : std::max(1, static_cast<int>(shown.size()))) + pick;
      p.need = std::min(p.width, std::max(kMinEntryCells, trimmed_width(shown) + pick));
      break;
    }
    case ControlKind::Radio:
    case ControlKind::CheckBox: {
      std::string cap = caption_text(shown);
      if (cap.empty())
        p.need = p.width = 3;
      else
        wrap_into(cap, room, 4, p);
      break;
    }
    case ControlKind::Button:
      // A button without a caption is a spacer: nothing to show or press.
      if (trimmed_width(caption_text(shown)) == 0) p.visible = false;
      // "[ caption ]"; in a place one or two cells short of it, "[caption]",
      // so that the button keeps the column and width it was given.
      p.need = static_cast<int>(caption_text(shown).size()) + 4;
      if (w >= p.need - 2 && w < p.need) p.need = w;
      p.width = std::max(w, p.need);
      break;
    case ControlKind::ListBox: {
      int widest = 0;
      for (const std::string& r : c.items) widest = std::max(widest, static_cast<int>(r.size()));
      p.width = w > 0 ? w : widest + 2;
      p.height = c.size.height > 0 ? h : std::clamp(static_cast<int>(c.items.size()), 1, 8);
      p.height = std::max(std::min(p.height, 3), p.height - shrink);
      break;
    }
    case ControlKind::TextArea:
      p.width = w > 0 ? w : 40;
      p.height = c.size.height > 0 ? h : 10;
      p.height = std::max(std::min(p.height, 3), p.height - shrink);
      break;
    case ControlKind::Bitmap:
      // A picture takes no room on a terminal: nothing of it is drawn.
      p.visible = false;
      break;
    case ControlKind::HotKey:
      p.visible = false;
      break;
  }
}

// Lines: a sweep down the form. At one row a box's bottom edge comes first,
// then a box's top edge, then the controls.
void assign_lines(const Form& f, const std::vector<Item>& items, bool compact, std::vector<Place>& places,
                  std::vector<int>& bottoms) {
  struct Event {
    double y;
    int order;  // 0 bottom edge, 1 top edge, 2 control
    size_t i;
  };
  std::vector<Event> events;
  for (size_t i = 0; i < places.size(); ++i) {
    if (!places[i].visible) continue;
    if (f.controls[i].kind == ControlKind::GroupBox) {
      events.push_back({items[i].row, 1, i});
      events.push_back({items[i].row + std::max(1.0, f.controls[i].size.height), 0, i});
    } else {
      events.push_back({items[i].row, 2, i});
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.y != b.y ? a.y < b.y : a.order < b.order; });
  int next_free = 0, last_line = 0;
  double last_y = 0;
  bool edge_since = true;
  for (const Event& e : events) {
    Place& p = places[e.i];
    if (e.order < 2) {
      int line = next_free++;
      if (e.order == 1)
        p.row = line;
      else
        bottoms[e.i] = line;
      edge_since = true;
      continue;
    }
    // Controls whose rows round alike share a line unless a frame edge came
    // between them.
    double y = std::round(e.y);
    int gap = compact ? 0 : static_cast<int>(y - last_y);
    int line = (!edge_since && y == last_y) ? last_line : std::max(next_free, last_line + gap);
    p.row = line;
    next_free = std::max(next_free, line + p.height);
    last_line = line;
    last_y = y;
    edge_since = false;
  }
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i].visible && f.controls[i].kind == ControlKind::GroupBox)
      places[i].height = bottoms[i] - places[i].row + 1;
}

// The innermost box whose frame holds this line and column; -1 when none.
int container(const Form& f, const std::vector<Place>& places, size_t i, int col) {
  int best = -1;
  for (size_t b = 0; b < places.size(); ++b) {
    const Place& box = places[b];
    if (b == i || !box.visible || f.controls[b].kind != ControlKind::GroupBox) continue;
    const Place& p = places[i];
    bool inside = p.row > box.row && p.row < box.row + box.height - 1 && col >= box.col && col < box.col + box.width;
    if (inside && (best < 0 || places[static_cast<size_t>(best)].width > box.width)) best = static_cast<int>(b);
  }
  return best;
}

}  // namespace

namespace {

FormLayout lay_out(const FormSession& s, const Squeeze& q) {
  const int max_width = q.max_width;
  const Form& f = s.form();
  FormLayout l;
  l.places.resize(s.size());
  std::vector<Item> items = positions(f);
  for (size_t i = 0; i < s.size(); ++i) {
    int room = max_width - std::max(0, cells(items[i].col)) - (items[i].parent >= 0 ? 2 : 0);
    measure(s, i, room, q.shrink, l.places[i]);
  }
  std::vector<int> bottoms(s.size(), 0);
  assign_lines(f, items, q.compact, l.places, bottoms);

  // Boxes first: their columns are as given, and each grows to hold what
  // stands in it (a caption can be wider on the terminal than in the form's
  // font), the room allowing.
  for (size_t b = 0; b < s.size(); ++b) {
    if (f.controls[b].kind != ControlKind::GroupBox) continue;
    Place& box = l.places[b];
    box.col = std::max(0, cells(items[b].col));
    const Control& bc = f.controls[b];
    for (size_t i = 0; i < s.size(); ++i) {
      if (i == b || !l.places[i].visible || f.controls[i].kind == ControlKind::GroupBox) continue;
      bool inside = items[i].parent == static_cast<int>(b) ||
                    (items[i].row > items[b].row && items[i].row < items[b].row + bc.size.height &&
                     items[i].col >= items[b].col && items[i].col < items[b].col + bc.size.width);
      if (inside) box.width = std::max(box.width, cells(items[i].col) - box.col + l.places[i].need + 2);
    }
    box.width = std::min(box.width, std::max(cells(bc.size.width), max_width - box.col));
  }

  // Then each line from left to right.
  std::vector<size_t> order;
  for (size_t i = 0; i < s.size(); ++i)
    if (l.places[i].visible && f.controls[i].kind != ControlKind::GroupBox) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return l.places[a].row != l.places[b].row ? l.places[a].row < l.places[b].row : items[a].col < items[b].col;
  });
  int line = -1, line_end = 0;
  bool tight_button = false;  // the control before is a button its caption fills
  bool text_before = false;   // the control before is a label or field with text
  for (size_t i : order) {
    Place& p = l.places[i];
    if (p.row != line) {
      line = p.row;
      line_end = 0;
      tight_button = false;
      text_before = false;
    }
    const bool button = f.controls[i].kind == ControlKind::Button;
    const bool reads = reads_on(f.controls[i].kind);
    // A blank between two buttons, and between a label and its field; inside
    // a box the places are spread already.
    const int gap = (button && tight_button) || (reads && text_before) ? 1 : 0;
    int col = std::max(0, cells(items[i].col));
    int box = container(f, l.places, i, col);
    if (box >= 0) {
      const Place& b = l.places[static_cast<size_t>(box)];
      int right = b.col + b.width - 1;
      const Control& c = f.controls[i];
      if (items[i].parent == box && b.width > 2) {
        // Spread over the inside as over the whole box.
        double scale = static_cast<double>(b.width - 2) / b.width;
        col = b.col + 1 + cells(c.pos.col * scale);
        if (c.kind == ControlKind::Button) p.width = std::max(p.need, cells(c.size.width * scale));
      }
      col = std::max({col, b.col + 1, line_end + (reads && text_before ? 1 : 0)});
      // A place wider than the room left in the box shrinks to it (a button
      // keeps what its caption needs, an entry scrolls); one still crossing
      // the edge moves left as far as the control before it allows.
      if (col + p.width > right) p.width = std::max(p.need, right - col);
      if (col + p.width > right) col = std::max(line_end, right - p.width);
    } else {
      col = std::max(col, line_end + gap);
      if (f.controls[i].kind == ControlKind::Entry && col + p.width > max_width)
        p.width = std::max(p.need, max_width - col);
    }
    p.col = col;
    line_end = col + p.width;
    tight_button = button && p.width <= p.need;
    text_before = reads && p.width > 0;
  }

  // A form whose controls all stand far right of its left edge (a GUI form
  // with a picture there) loses the empty band.
  int margin = max_width;
  for (const Place& p : l.places)
    if (p.visible) margin = std::min(margin, p.col);
  if (margin >= kWidestMargin)
    for (Place& p : l.places) p.col -= margin;

  l.width = std::max(cells(f.size.width), static_cast<int>(f.title.size()) + 6);
  l.height = 1;
  for (const Place& p : l.places) {
    if (!p.visible) continue;
    l.width = std::max(l.width, p.col + p.width);
    l.height = std::max(l.height, p.row + p.height);
  }
  return l;
}

}  // namespace

FormLayout layout_form(const FormSession& s, int max_width, int max_height) {
  Squeeze q{max_width, false, 0};
  FormLayout l = lay_out(s, q);
  if (l.height <= max_height) return l;
  q.compact = true;
  l = lay_out(s, q);
  if (l.height <= max_height) return l;
  q.shrink = l.height - max_height;
  return lay_out(s, q);
}

namespace {

// The size the form asks for when grown from rows x cols: every round only
// grows it, and a form laid out with room to spare needs no more than its
// unsqueezed layout, so the loop ends.
std::pair<int, int> grown_from(const FormSession& s, int rows, int cols) {
  for (int round = 0; round < 1000; ++round) {
    const FormLayout l = layout_form(s, cols - 2, rows - 3);
    if (rows_needed(l) <= rows && cols_needed(l) <= cols) break;
    rows = std::max(rows, rows_needed(l));
    cols = std::max(cols, cols_needed(l));
  }
  return {cols, rows};
}

}  // namespace

bool shows_whole(const FormSession& s, const FormLayout& l, int rows, int cols) {
  return cols >= narrowest_key_line(s) && layout_faults(s, l, rows, cols).empty();
}

bool shows_whole(const FormSession& s, int rows, int cols) {
  return shows_whole(s, layout_form(s, cols - 2, rows - 3), rows, cols);
}

namespace {

// The smallest width from `min_cols` on at which the form shows whole at
// some height from `min_rows` on, with the smallest such height at that
// width; {0, 0} when no screen up to the largest shows it whole. At a given
// width the form needs no more rows than its layout unsqueezed.
std::pair<int, int> narrowest_whole(const FormSession& s, int min_rows, int min_cols) {
  constexpr int kLargest = 1000;
  for (int cols = std::max({3, min_cols, narrowest_key_line(s)}); cols <= kLargest; ++cols) {
    const int tallest = std::max(min_rows, rows_needed(layout_form(s, cols - 2, kLargest)));
    if (!shows_whole(s, tallest, cols)) continue;
    int rows = std::max(3, min_rows);
    while (rows < tallest && !shows_whole(s, rows, cols)) ++rows;
    return {cols, rows};
  }
  return {0, 0};
}

}  // namespace

std::pair<int, int> size_to_ask(const FormSession& s, int rows, int cols) {
  // The size depends on the form alone: the same ask whichever size the
  // terminal had.
  std::pair<int, int> asked = narrowest_whole(s, 0, 0);
  // A screen at least that big where the form still does not show whole (a
  // form that takes more room on a wider screen than on a narrower one)
  // asks for the least it needs beyond the screen.
  if (asked.first != 0 && asked.first <= cols && asked.second <= rows) asked = narrowest_whole(s, rows, cols);
  return asked.first != 0 ? asked : grown_from(s, std::max(rows, 1), std::max(cols, 1));
}

std::string tabs_expanded(std::string_view line) {
  constexpr size_t kTabStop = 8;
  std::string out;
  for (char ch : line) {
    if (ch == '\t')
      out.append(kTabStop - out.size() % kTabStop, ' ');
    else
      out += ch;
  }
  return out;
}

std::vector<std::string> wrap_text(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = text.find(' ', i);
    std::string_view word = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? text.size() : end;
    while (!word.empty()) {
      size_t room = line.empty() ? static_cast<size_t>(width) : static_cast<size_t>(width) - line.size() - 1;
      if (line.size() + (line.empty() ? 0 : 1) + word.size() <= static_cast<size_t>(width)) {
        line += (line.empty() ? "" : " ") + std::string(word);
        word = {};
      } else if (line.empty()) {
        lines.push_back(std::string(word.substr(0, room)));
        word.remove_prefix(room);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> layout_faults(const FormSession& s, const FormLayout& l, int rows, int cols) {
  const Form& f = s.form();
  std::vector<std::string> faults;
  if (rows_needed(l) > rows || cols_needed(l) > cols)
    faults.push_back("the form needs " + std::to_string(cols_needed(l)) + "x" + std::to_string(rows_needed(l)) +
                     ", the screen is " + std::to_string(cols) + "x" + std::to_string(rows));
  auto is_box = [&](size_t i) { return f.controls[i].kind == ControlKind::GroupBox; };
  auto shows_text = [&](size_t i) { return reads_on(f.controls[i].kind); };
  auto overlaps = [](const Place& a, const Place& b) {
    return a.row < b.row + b.height && b.row < a.row + a.height && a.col < b.col + b.width && b.col < a.col + a.width;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const Place& p = l.places[i];
    if (!p.visible) continue;
    if (p.need > p.width)
      faults.push_back(s.describe(i) + " is cut: " + std::to_string(p.need) + " cells in " + std::to_string(p.width));
    if (p.col + p.width > l.width || p.row + p.height > l.height)
      faults.push_back(s.describe(i) + " reaches past the form");
    for (size_t k = i + 1; k < s.size(); ++k) {
      const Place& q = l.places[k];
      if (!q.visible || !overlaps(p, q)) continue;
      if (is_box(i) != is_box(k)) {
        // A control inside a box is fine; one on its frame is not.
        const Place& box = is_box(i) ? p : q;
        const Place& c = is_box(i) ? q : p;
        Place inside{box.row + 1, box.col + 1, box.width - 2, box.height - 2, 0, true};
        bool within = c.row >= inside.row && c.row + c.height <= inside.row + inside.height && c.col >= inside.col &&
                      c.col + c.width <= inside.col + inside.width;
        if (within) continue;
        faults.push_back(s.describe(is_box(i) ? k : i) + " crosses the frame of " + s.describe(is_box(i) ? i : k));
      } else if (!is_box(i)) {
        faults.push_back(s.describe(i) + " overlaps " + s.describe(k));
      }
    }
    for (size_t k = 0; k < s.size(); ++k) {
      const Place& q = l.places[k];
      if (k == i || !q.visible || !shows_text(i) || !shows_text(k) || p.width == 0 || p.col + p.width != q.col)
        continue;
      if (p.row < q.row + q.height && q.row < p.row + p.height)
        faults.push_back(s.describe(i) + " runs into " + s.describe(k));
    }
  }
  return faults;
}

}  // namespace ui
