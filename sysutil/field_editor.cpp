#include "sysutil/field_editor.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/prompts.h"
#include "lib/screen.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/field_checks.h"
#include "sysutil/field_values.h"
#include "sysutil/text_routines.h"

namespace {

// Control characters the editor acts on.
constexpr int16_t ctrl_d_character = 4;   // empty the field
constexpr int16_t ctrl_j_character = 10;  // ends, like Enter
constexpr int16_t ctrl_k_character = 11;  // delete to the end
constexpr int16_t plus_character = '+';   // ends, so '+' is never typed
constexpr int16_t del_character = 127;    // ends

// The underline cursor, shown before every key.
constexpr int16_t cursor_start_line = 12, cursor_end_line = 13;

constexpr int16_t allocation_message_foreground = 0, allocation_message_background = 7;
const char allocation_message[] = "Unable to allocate memory to data field.";

bool replaces_whole_value(char type) { return std::strchr("IMNSBT", type) != nullptr; }
bool moves_by_words(char type) { return type == 'A' || type == 'U'; }
bool numeric(char type) { return type == 'I' || type == 'N' || type == 'M'; }
bool thousands(char type) { return type == 'N' || type == 'M'; }

int16_t text_length(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

// One call of edit_field: the work text and the cursor's place in it.
class FieldEdit {
 public:
  // The work text has f.size bytes, all zero. The descriptor is held by reference, so it must
  // outlive the edit.
  explicit FieldEdit(FieldDescriptor& f) : f_(f), work_(static_cast<size_t>(f.size), '\0') {}

  int16_t run(int16_t& last_key);

 private:
  char* work() { return work_.data(); }
  int16_t length() { return text_length(work()); }
  // Both the greatest text length and the cursor's place after a full text: with size 9, a date
  // fills 0 to 7 and this is 8.
  int16_t last_position() const { return static_cast<int16_t>(f_.size - 1); }
  bool picture() const { return f_.field_type == 'D' || f_.field_type == 'P'; }
  bool separator_at(int16_t i) const {
    return picture() && i >= 0 && i < static_cast<int16_t>(f_.mask.size()) &&
           is_separator(f_.mask[i]);
  }
  // The first separator from `from` within the text, -1 when none.
  int16_t separator_from(int16_t from) {
    for (int16_t i = from; i < last_position() && i < length(); ++i)
      if (separator_at(i)) return i;
    return -1;
  }

  void show_start();
  void blank_field(int16_t foreground, int16_t background);
  void write_work(int16_t foreground, int16_t background);
  void redraw();
  // The handlers from here to word_right return true when the key ends the edit.
  bool act_on_extended(int16_t code);
  bool act_on_character(int16_t code);
  bool move_left();
  bool move_right();
  bool word_left();
  bool word_right();
  void delete_at(int16_t q);
  void delete_to_end();
  bool type_character(char ch, bool from_mask);
  int16_t segment_end(int16_t from) const;
  void open_gap(char* text, int16_t at) const;
  bool place_char(char ch, bool into_gap);
  void finish();

  FieldDescriptor& f_;
  std::vector<char> work_;
  int16_t pos_ = 0;
  bool insert_ = false;
};

void FieldEdit::blank_field(int16_t foreground, int16_t background) {
  set_cursor(f_.row, f_.column);
  write_cells(last_position(), ' ', foreground, background);
}

// Covers no more cells than the value has, so a value that became shorter needs blank_field or
// redraw first.
void FieldEdit::write_work(int16_t foreground, int16_t background) {
  put_field_value(f_.row, f_.column, foreground, background, work(), f_.masked);
}

// Blanks the field, then the mask and the text over it, in the bold colours.
void FieldEdit::redraw() {
  const SystemParameters& p = system_parameters;
  blank_field(p.bold_fg, p.bold_bg);
  if (!f_.mask.empty())
    put_text(f_.row, f_.column, p.bold_fg, p.bold_bg, f_.mask.substr(0, last_position()).c_str());
  write_work(p.bold_fg, p.bold_bg);
}

void FieldEdit::show_start() {
  show_prompt(f_.prompt);
  // Set before anything looks for separators. The mask stays in the descriptor, so a later change
  // of date_order does not reach a field edited before.
  if (f_.field_type == 'D' && f_.mask.empty()) f_.mask = date_mask();
  copy_prefix(work(), f_.size, f_.initial.get(), last_position());
  redraw();
}

int16_t FieldEdit::run(int16_t& last_key) {
  show_start();
  discard_keys();
  KeyPress key;
  bool from_mask = false;
  for (;;) {
    set_cursor(f_.row, static_cast<int16_t>(f_.column + pos_));
    set_cursor_shape(0, cursor_start_line, cursor_end_line);
    // At a separator no key is read: the mask's own character is handled as if typed, which
    // carries the cursor past it.
    from_mask = separator_at(pos_) && pos_ < last_position();
    key = from_mask ? KeyPress{ordinary_key, static_cast<int16_t>(f_.mask[pos_])} : next_key();
    last_key = key.code;
    set_cursor_shape(1, cursor_start_line, cursor_end_line);
    bool ends;
    if (key.kind == extended_key)
      ends = act_on_extended(key.code);
    else if (from_mask)
      ends = type_character(static_cast<char>(key.code), true);
    else
      ends = act_on_character(key.code);
    // ESC is the only way out of an empty required field.
    bool way_out = key.is_character(escape_character) || key.is_extended(f1_scan);
    // Tested after every key, not just an ending one: Home in an empty required field beeps too.
    // F1 is exempt although it does not end the edit.
    if (length() == 0 && f_.required == 1 && !way_out) {
      error_beep();
      continue;
    }
    if (ends) break;
  }
  finish();
  return from_mask ? ordinary_key : key.kind;
}

bool FieldEdit::act_on_extended(int16_t code) {
  switch (code) {
    case f1_scan:
      show_help(f_.help_number);
      return false;
    case home_scan:
      pos_ = 0;
      return false;
    case up_scan:
    case page_up_scan:
    case down_scan:
    case page_down_scan:
    case ctrl_end_scan:
    case ctrl_page_down_scan:
    case ctrl_home_scan:
    case ctrl_page_up_scan:
      return true;
    case left_scan:
      return move_left();
    case right_scan:
      return move_right();
    case end_scan:
      pos_ = length();
      return false;
    case insert_scan:
      insert_ = !insert_;
      return false;
    case delete_scan:
      delete_at(pos_);
      redraw();
      return false;
    case ctrl_left_scan:
      // Types without words treat Ctrl-Left as Home and, below, Ctrl-Right as End.
      if (moves_by_words(f_.field_type)) return word_left();
      pos_ = 0;
      return false;
    case ctrl_right_scan:
      if (moves_by_words(f_.field_type)) return word_right();
      pos_ = length();
      return false;
    default:
      return false;
  }
}

bool FieldEdit::act_on_character(int16_t code) {
  switch (code) {
    case ctrl_d_character:
      work()[0] = '\0';
      pos_ = 0;
      redraw();
      return false;
    case backspace_character:
      if (pos_ == 0) return false;
      delete_at(static_cast<int16_t>(pos_ - 1));
      // Steps back over separators as well; if the cursor rested on one, run would supply it again
      // and push the cursor right.
      --pos_;
      while (separator_at(pos_) && pos_ > 0) --pos_;
      redraw();
      return false;
    case ctrl_j_character:
    case enter_character:
    case escape_character:
    case plus_character:
    case del_character:
      return true;
    case ctrl_k_character:
      delete_to_end();
      redraw();
      return false;
    default:
      if (code >= ' ' && code < del_character)
        return type_character(static_cast<char>(code), false);
      return false;
  }
}

bool FieldEdit::move_left() {
  if (pos_ == 0) return true;
  --pos_;
  while (separator_at(pos_) && pos_ > 0) --pos_;
  // A separator at position 0 cannot hold the cursor, because run would move it right again, so
  // Left ends the edit there.
  return pos_ == 0 && separator_at(0);
}

bool FieldEdit::move_right() {
  if (pos_ == last_position() || pos_ >= length()) return true;
  ++pos_;
  return pos_ == last_position();
}

// Passes the rest of the word, then the blanks: in "AB CD EF" from 0 to 3. From the last word it
// stops at the text's end, where a further Ctrl-Right ends the edit.
bool FieldEdit::word_right() {
  int16_t len = length();
  if (pos_ >= len) return true;
  while (pos_ < len && work()[pos_] != ' ') ++pos_;
  while (pos_ < len && work()[pos_] == ' ') ++pos_;
  return false;
}

// Steps back once first, so that a cursor on a word's start goes to the word before. The loops
// stop on the blank in front of the word, hence the final step right, which is left out at
// position 0. In "AB CD EF" 8 goes down to 5, then to 6.
bool FieldEdit::word_left() {
  if (pos_ == 0) return true;
  --pos_;
  while (pos_ > 0 && work()[pos_] == ' ') --pos_;
  while (pos_ > 0 && work()[pos_] != ' ') --pos_;
  if (pos_ > 0) ++pos_;
  return false;
}

// A picture keeps its separators in place: only the characters up to the
// next separator move left, and a blank fills the gap.
void FieldEdit::delete_at(int16_t q) {
  if (q >= length()) return;
  if (!picture()) {
    delete_chars(work(), q, 1);
    return;
  }
  int16_t k = separator_from(q);
  if (k == q) return;
  // "12/25/90" at 0 becomes "2/25/90", and the blank put in at 1 makes it "2 /25/90". In the last
  // part the blank goes to the end instead.
  delete_chars(work(), q, 1);
  if (k > q)
    insert_chars(work(), f_.size, static_cast<int16_t>(k - 1), ' ', 1);
  else
    append_chars(work(), f_.size, ' ', 1);
}

void FieldEdit::delete_to_end() {
  if (!picture()) {
    truncate_tail(work(), static_cast<int16_t>(length() - pos_));
    return;
  }
  int16_t k = separator_from(pos_);
  if (k >= 0) {
    fill_chars(work(), f_.size, pos_, ' ', static_cast<int16_t>(k - pos_));
    return;
  }
  // The text runs on to the field's end as blanks.
  append_chars(work(), f_.size, ' ', static_cast<int16_t>(last_position() - length()));
  blank_tail(work(), static_cast<int16_t>(last_position() - pos_));
}

bool FieldEdit::type_character(char ch, bool from_mask) {
  char type = f_.field_type;
  if (type == 'P' && pos_ < text_length(f_.position_types)) type = f_.position_types[pos_];
  // With the cursor after the end of a full field, a character the field
  // takes has no room: it is dropped and ends the field, as the character
  // that filled it would have; one it refuses beeps.
  if (pos_ >= last_position()) {
    std::vector<char> unchanged = work_;
    if (check_char(pos_, ch, type, f_.allowed, unchanged.data()) != CharCheck::refuse) return true;
    error_beep();
    return false;
  }
  // Inserting into a picture opens a gap in the cursor's segment first, so
  // that the date rules judge the date as the insert leaves it.
  bool into_segment = insert_ && picture() && pos_ + 1 < segment_end(pos_);
  std::vector<char> typed_over = work_;
  if (into_segment) open_gap(typed_over.data(), pos_);
  // The picture's own separator always goes in.
  CharCheck check =
      from_mask ? CharCheck::accept : check_char(pos_, ch, type, f_.allowed, typed_over.data());
  if (check == CharCheck::refuse) {
    error_beep();
    return false;
  }
  work_ = typed_over;
  const SystemParameters& p = system_parameters;
  if (check == CharCheck::date_change) write_work(p.bold_fg, p.bold_bg);
  if (place_char(ch, into_segment)) blank_field(p.bold_fg, p.bold_bg);
  write_work(p.bold_fg, p.bold_bg);
  return pos_ >= last_position();
}

int16_t FieldEdit::segment_end(int16_t from) const {
  int16_t k = from;
  while (k < last_position() && !separator_at(k)) ++k;
  return k;
}

// The characters of the segment from `at` move right by one, its last one
// dropping off before the separator, and a blank takes position `at`.
void FieldEdit::open_gap(char* text, int16_t at) const {
  int16_t k = segment_end(at);
  // Room for k characters, the blank and the terminator. "12/25/90" at 3 has k = 5: "12/25" grows
  // to "12/ 25", and copying back 5 characters gives "12/ 2/90".
  std::vector<char> segment(static_cast<size_t>(k) + 2, '\0');
  copy_prefix(segment.data(), static_cast<int16_t>(k + 2), text, k);
  insert_chars(segment.data(), static_cast<int16_t>(k + 2), at, ' ', 1);
  overlay_chars(text, f_.size, 0, segment.data(), k);
}

// Puts `ch` at the cursor and moves on; true when it replaced the whole
// value. `into_gap`: a picture's insert, whose gap is open at the cursor.
bool FieldEdit::place_char(char ch, bool into_gap) {
  int16_t p = pos_++;
  const char typed[2] = {ch, '\0'};
  if (into_gap) {
    overlay_chars(work(), f_.size, p, typed, 1);
    return false;
  }
  if (insert_ && !picture() && length() < last_position()) {
    insert_chars(work(), f_.size, p, ch, 1);
    return false;
  }
  // Overwrite, also after an insert that found no room.
  bool replaced = replaces_whole_value(f_.field_type) && p == 0;
  // "1200" with a 9 typed at position 0 becomes "9", not "9200".
  if (replaced) work()[0] = '\0';
  // With size 5, inserting X before ABC fills the field; a Y after it overwrites the A and ends
  // insert mode.
  insert_ = false;
  overlay_chars(work(), f_.size, p, typed, 1);
  return replaced;
}

void FieldEdit::finish() {
  if (f_.field_type == 'P' && length() == 1 && is_separator(work()[0])) work()[0] = '\0';
  bool has_value = length() > 0;
  f_.numeric_value = 0;
  // Done before `result` is filled, so that it receives the clamped digits; an empty field stays
  // empty and keeps 0.
  if (numeric(f_.field_type) && has_value)
    f_.numeric_value = clamp_to_range(f_.max_value, f_.min_value, work(), f_.size);
  // Stops at one character, so a value of blanks alone is kept as a single blank.
  int16_t len = length();
  while (len > 1 && work()[len - 1] == ' ') work()[--len] = '\0';
  copy_prefix(f_.result.get(), f_.size, work(), last_position());
  // The separators for thousands go to the screen, while `result` keeps the plain digits.
  std::string shown = work();
  if (thousands(f_.field_type) && has_value) shown = format_thousands(work(), f_.size);
  const SystemParameters& p = system_parameters;
  blank_field(p.text_fg, p.text_bg);
  put_field_value(f_.row, f_.column, p.text_fg, p.text_bg, shown.c_str(), f_.masked);
  set_cursor(prompt_row, 0);
  write_cells(screen_columns, ' ', p.screen_fg, p.screen_bg);
  set_cursor_shape(1, cursor_start_line, cursor_end_line);
}

}  // namespace

// Cursor place and insert mode start afresh on each call.
int16_t edit_field(FieldDescriptor& field, int16_t& last_key) {
  FieldEdit edit(field);
  return edit.run(last_key);
}

bool ended_filled(int16_t extended, int16_t last_key) {
  return extended == ordinary_key && last_key >= ' ' && last_key < del_character &&
         last_key != plus_character;
}

void put_field_value(int16_t row, int16_t column, int16_t foreground, int16_t background,
                     const char* value, bool masked) {
  std::string shown = masked ? std::string(std::strlen(value), '*') : std::string(value);
  put_text(row, column, foreground, background, shown.c_str());
}

void allocate_field_buffers(std::span<FieldDescriptor> fields) {
  for (FieldDescriptor& f : fields) {
    // Keeps room for the terminator when a size is zero or negative.
    size_t size = f.size > 0 ? static_cast<size_t>(f.size) : 1;
    // The nothrow form returns null on failure, which leads to the message below instead of an
    // exception.
    f.initial.reset(new (std::nothrow) char[size]);
    f.result.reset(new (std::nothrow) char[size]);
    if (!f.initial || !f.result) {
      centre_on_row(prompt_row, allocation_message, allocation_message_foreground,
                    allocation_message_background);
      std::exit(1);
    }
    f.initial[0] = '\0';
    f.result[0] = '\0';
  }
}

void free_field_buffers(std::span<FieldDescriptor> fields) {
  for (FieldDescriptor& f : fields) {
    f.initial.reset();
    f.result.reset();
  }
}
