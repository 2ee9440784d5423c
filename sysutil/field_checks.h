// The character rules of the form field editor: which typed character each
// field type accepts, and the date rules that keep a date field's month, day
// and year valid while it is typed.
#pragma once

#include <cstdint>
#include <string>

// A printable character (32 to 126) that is neither a letter, nor a digit,
// nor a blank: the fixed characters of a picture mask.
bool is_separator(char c);

enum class CharCheck {
  accept,
  refuse,
  date_change,  // accepted, after the date rules changed other digits of the text
};

// Whether `key`, typed at `position` of a field of (effective) `type`, may
// go in. Types U, C, B and T turn a-z into A-Z in `key` itself; type C
// accepts only the characters of `allowed`; type D applies
// check_date_digit, which may change `text`.
CharCheck check_char(int16_t position, char& key, char type, const char* allowed, char* text);

// The date rules for a digit typed at `position` of a date text of three
// two-digit parts in the order of `date_order`, at positions 0-1, 3-4 and
// 6-7, the separator at 2 and 5 (which is always accepted); a digit at 8,
// just after the year, is accepted with nothing to check. Each part keeps
// its characters where they stand: a blank, or a text ending inside the
// part, is a blank in its own place. Years are read as the date texts are,
// 00 to 69 being 2000 to 2069, so the year 00 can be entered. Changes to
// other digits are kept only where the text already has characters.
CharCheck check_date_digit(char key, int16_t position, char* text);

// The picture of a date field: the letters of `date_order` as "MM", "DD"
// and "YY", joined by its separator ("MM/DD/YY").
std::string date_mask();
