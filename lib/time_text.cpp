/*
 * Turns a time of day into text in one of 21 styles. format_time checks its arguments, derives the
 * shape and the clock from the style number, then appends two-digit parts through a moving output
 * pointer. format_now feeds it the DOS time.
 */
#include "lib/time_text.h"

#include <cstring>

#include "lib/number_text.h"
#include "platform/bios.h"
#include "platform/register_pairs.h"

namespace {

// The parts a style shows: styles 1 to 14 come in pairs (24- and 12-hour
// clock) in this order, styles 15 to 21 are the same seven with a marker.
enum class Shape { hhmm, hhmmss, hhmmsscc, hh_mm, hh_mm_ss, hh_mm_ss_cc, hh_mm_ss_dot_cc };

// Style 9 gives (9 - 1) / 2 = 4, hh_mm_ss; style 16 gives 1, hhmmss. The enum order must match
// this.
Shape shape_of(int style) { return static_cast<Shape>(style <= 14 ? (style - 1) / 2 : style - 15); }

bool twelve_hour(int style) { return style >= 15 || style % 2 == 0; }

char* append_two(char* out, int value, char separator_before) {
  if (separator_before != '\0') *out++ = separator_before;
  two_digit_text(value, out, 0, '\0');
  return out + 2;
}

}  // namespace

int16_t format_time(char* buffer, int16_t hours, int16_t minutes, int16_t seconds,
                    int16_t hundredths, int16_t style) {
  if (style < 1 || style > 21) return -1;
  if (hours < 0 || hours > 23) return -2;
  if (minutes < 0 || minutes > 59) return -3;
  if (seconds < 0 || seconds > 59) return -4;
  if (hundredths < 0 || hundredths > 99) return -5;

  Shape shape = shape_of(style);
  // Relies on the shapes with colons standing last in the enum.
  bool colons = shape >= Shape::hh_mm;
  char gap = colons ? ':' : '\0';
  // Hours 0 and 12 stay as they are, so midnight shows as 00.
  int shown_hours = twelve_hour(style) && hours > 12 ? hours - 12 : hours;

  char* out = append_two(buffer, shown_hours, '\0');
  out = append_two(out, minutes, gap);
  if (shape != Shape::hhmm && shape != Shape::hh_mm) out = append_two(out, seconds, gap);
  if (shape == Shape::hhmmsscc || shape == Shape::hh_mm_ss_cc) out = append_two(out, hundredths, gap);
  if (shape == Shape::hh_mm_ss_dot_cc) out = append_two(out, hundredths, '.');
  *out = '\0';
  // Overwrites the terminator just written and adds its own.
  if (style >= 15) std::strcpy(out, hours < 12 ? " AM" : " PM");
  return 0;
}

int16_t format_now(char* buffer, int16_t style) {
  RegisterBlock r;
  r.ah = 0x2C;
  bios_call(0x21, r, r);
  return format_time(buffer, byte_of(r.ch), byte_of(r.cl), byte_of(r.dh), byte_of(r.dl), style);
}
