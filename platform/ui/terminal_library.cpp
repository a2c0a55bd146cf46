/*
 * Gives the terminal front end its screen from a terminal library loaded at run time. The library
 * is loaded once, on the first call, and each later call builds a screen through that library's
 * entry table. When the load failed, every call instead gets a screen that shows nothing, reports
 * end of input for each key, and gives the load error as the reason it cannot be used.
 */
#include "platform/ui/terminal_screen.h"

#include <string>
#include <utility>

#include "platform/ui/own_library.h"
#include "platform/ui/terminal_keys.h"

namespace ui {

namespace {

// The screen of a terminal library that could not be loaded: it shows
// nothing, and says why it cannot.
class NoScreen final : public TerminalScreen {
 public:
  explicit NoScreen(std::string why) : why_(std::move(why)) {}
  bool usable(std::string& why) const override {
    why = "the terminal library cannot be loaded: " + why_;
    return false;
  }
  void open() override {}
  void close() override {}
  void size(int& rows, int& cols) const override { rows = cols = 0; }
  void show(const Canvas&, int, int) override {}
  Key key() override { return kKeyEof; }
  void beep() override {}
  void drop_typeahead() override {}
  bool copy_to_clipboard(std::string_view) override { return false; }

 private:
  std::string why_;
};

struct Loaded {
  const TerminalEntries* entries = nullptr;
  rt::Status status;
};

}  // namespace

std::unique_ptr<TerminalScreen> open_terminal_screen(int in_fd, int out_fd) {
  // A function-local static: the load runs once, even with concurrent first calls, and a failed
  // load is kept, so later calls never retry it.
  static const Loaded loaded = [] {
    const void* entries = nullptr;
    rt::Status st = load_own_library(reinterpret_cast<const void*>(&open_terminal_screen), kTerminalLibrary,
                                     kTerminalEntryPoint, entries);
    return Loaded{static_cast<const TerminalEntries*>(entries), std::move(st)};
  }();
  if (loaded.entries == nullptr) return std::make_unique<NoScreen>(loaded.status.message());
  return loaded.entries->make_screen(in_fd, out_fd);
}

}  // namespace ui
