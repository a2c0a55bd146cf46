// One run of a form: what it shows, where the focus is, and what each thing a
// user can do does to it. Both front ends drive the same session, so a form
// behaves the same under a script and under a person.
//
// Invariants:
//  1. What a control shows is taken from its value or caption source when the
//     form opens, when the user changes that control, and at a refresh; never
//     in between (a caption re-evaluated "at refresh" really waits for it).
//  2. A protected control shows, but takes no focus, no value and no press.
//  3. An entry whose valid condition fails keeps its old value.
//  4. Once ended, the session takes nothing more; the front end returns.
//  5. A form that opens with the focus on a radio opens on the radio of its
//     group that is selected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/entry_text.h"
#include "platform/ui/form.h"
#include "platform/ui/front_end.h"

namespace ui {

class FormSession {
 public:
  enum class Outcome {
    Done,           // the form took it
    Refused,        // protected, invalid or out of range; see last_refusal()
    NotApplicable,  // this control or key does nothing with it
  };

  // Shows the form: every control's display is taken now.
  FormSession(Form& form, FrontEnd& front_end);
  FormSession(const FormSession&) = delete;
  FormSession& operator=(const FormSession&) = delete;

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  FrontEnd& front_end() { return front_end_; }

  // ---- What the user does (front ends call these). ----
  // Moves the focus to control i and runs its focus event.
  Outcome focus(size_t i);
  // Types text into control i: an entry or text area takes it as its value
  // (by picture and type), a list box as a row number, a check box as T/F.
  Outcome type(size_t i, std::string_view text);
  // A click: selects a radio, toggles a check box, presses a button, chooses
  // a list box's current row.
  Outcome click(size_t i);
  // Chooses row n (1-based) of an entry's pick list or of a list box.
  Outcome pick(size_t i, int n);
  // A key: an accelerator of a button, radio, check box or hot key, else the
  // form's key handler; Esc and Enter that nothing takes end the form.
  Outcome key(Key key);
  // The window's close box: the form ends.
  void close_box();

  // ---- What callbacks (and front ends) may ask. ----
  void refresh();                       // every control
  void refresh(std::string_view name);  // one control, by name
  void set_focus(std::string_view name);
  // Ends the form once the running callback returns.
  void end();

  bool ended() const { return ended_; }
  const FormResult& result() const { return result_; }

  // ---- What the form shows. ----
  size_t size() const { return form_.controls.size(); }
  int focused() const { return focus_; }
  bool can_focus(size_t i) const;
  bool is_protected(size_t i) const;
  // The caption, field text or image name as shown now.
  const std::string& shown_text(size_t i) const { return shown_[i].text; }
  // Radios and check boxes: shown selected.
  bool shown_on(size_t i) const { return shown_[i].on; }
  // List boxes: the current row as shown (1-based, 0 none).
  int shown_row(size_t i) const { return shown_[i].row; }
  int shown_colour(size_t i) const { return shown_[i].colour; }
  // The pick list of control i, or its list box rows.
  bool has_pick_list(size_t i) const;
  // One line per shown control ("radio (*) \"&1. Prodaja\""), in form order.
  std::vector<std::string> snapshot() const;
  std::string describe(size_t i) const;
  // Control index by name, bound variable or caption; -1 when none.
  int find(std::string_view name) const;
  // The radio bound like control `any_radio` whose value equals `value`; -1.
  int find_radio(size_t any_radio, const rt::Value& value) const;
  // Controls a and b are radios of one group (one bound value or group name).
  bool same_group(size_t a, size_t b) const { return same_binding(form_.controls[a], form_.controls[b]); }
  // The radio of a's group shown selected and able to take the focus; a when
  // none is (or a is no radio).
  size_t group_choice(size_t a) const;
  // The last refusal ("entry g1: not a number"), its kind and the control
  // it was for.
  const std::string& last_refusal() const { return refusal_; }
  RefusalKind last_refusal_kind() const { return refusal_kind_; }
  size_t refused_control() const { return refused_; }

 private:
  struct Shown {
    std::string text;
    bool on = false;
    int row = 0;
    int colour = -1;
  };

  void take_shown(size_t i);
  bool same_binding(const Control& a, const Control& b) const;
  Outcome refuse(size_t i, Refusal why);
  Outcome press_button(size_t i);
  void finish(EndReason reason, std::string control, Key key);

  Form& form_;
  FrontEnd& front_end_;
  std::vector<Shown> shown_;
  int focus_ = -1;
  bool ended_ = false;
  bool end_requested_ = false;
  FormResult result_;
  std::string refusal_;
  RefusalKind refusal_kind_ = RefusalKind::Other;
  size_t refused_ = 0;
};

}  // namespace ui
