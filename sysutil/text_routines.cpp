/*
 * Edits zero-terminated texts in place within buffers of a given size. The editing routines share
 * one scheme: refuse a negative count, then a negative position, limit the rest to the text and
 * the room in the buffer, change the characters and return how many were affected. Lengths are
 * taken from the terminator at each call, so a routine must leave the text terminated for the next
 * one. clean_text copies with copy_prefix and then works on the copy step by step.
 */
#include "sysutil/text_routines.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int16_t negative_count = -1;
constexpr int16_t negative_position = -2;

int16_t length_of(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

// The most characters a buffer holds beside its terminator; a size of zero or less gives 0, so the
// result is never negative.
int16_t room(int16_t size) { return size > 0 ? static_cast<int16_t>(size - 1) : 0; }

// Keeps the characters for which `keep` is true.
template <typename Keep>
void keep_only(char* text, Keep keep) {
  // Writing over the text being read works because out moves only when a character is kept and so
  // never passes in.
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (keep(static_cast<unsigned char>(*in))) *out++ = *in;
  }
  *out = '\0';
}

}  // namespace

int16_t insert_chars(char* text, int16_t size, int16_t position, char ch, int16_t count) {
  if (count < 0) return negative_count;
  if (position < 0) return negative_position;
  int16_t length = length_of(text);
  if (position > length) position = length;
  if (position >= room(size)) return 0;
  int16_t inserted =
      count < room(size) - position ? count : static_cast<int16_t>(room(size) - position);
  // With size 6, two characters put at the front of AxBCD leave room for 5 - 0 - 2 = 3 of its 5
  // characters, giving yyAxB.
  int16_t kept_tail = length - position;
  if (kept_tail > room(size) - position - inserted)
    kept_tail = static_cast<int16_t>(room(size) - position - inserted);
  // The tail has to move before the fill overwrites its old place; memmove allows the ranges to
  // overlap.
  std::memmove(text + position + inserted, text + position, static_cast<size_t>(kept_tail));
  std::memset(text + position, ch, static_cast<size_t>(inserted));
  text[position + inserted + kept_tail] = '\0';
  return inserted;
}

int16_t append_chars(char* text, int16_t size, char ch, int16_t count) {
  return insert_chars(text, size, length_of(text), ch, count);
}

int16_t delete_chars(char* text, int16_t position, int16_t count) {
  if (count < 0) return negative_count;
  if (position < 0) return negative_position;
  int16_t length = length_of(text);
  if (position >= length) return 0;
  int16_t removed = count < length - position ? count : static_cast<int16_t>(length - position);
  std::memmove(text + position, text + position + removed,
               static_cast<size_t>(length - position - removed + 1));
  return removed;
}

int16_t truncate_tail(char* text, int16_t count) {
  if (count < 0) return negative_count;
  int16_t length = length_of(text);
  int16_t removed = count < length ? count : length;
  text[length - removed] = '\0';
  return removed;
}

int16_t blank_tail(char* text, int16_t count) {
  if (count < 0) return negative_count;
  int16_t length = length_of(text);
  int16_t changed = count < length ? count : length;
  std::memset(text + length - changed, ' ', static_cast<size_t>(changed));
  return changed;
}

int16_t copy_prefix(char* destination, int16_t size, const char* source, int16_t count) {
  if (count < 0) return negative_count;
  int16_t copied = 0;
  // The limits are tested before the source is read, so a source without a terminator will do if
  // it holds count characters.
  while (copied < count && copied < room(size) && source[copied] != '\0') {
    destination[copied] = source[copied];
    ++copied;
  }
  if (size > 0) destination[copied] = '\0';
  return copied;
}

int16_t overlay_chars(char* text, int16_t size, int16_t position, const char* source,
                      int16_t count) {
  if (count < 0) return negative_count;
  if (position < 0) return negative_position;
  int16_t length = length_of(text);
  if (position > length) position = length;
  int16_t written = 0;
  for (; written < count && source[written] != '\0' && position + written < room(size); ++written)
    text[position + written] = source[written];
  // Writing 123 at 2 over Axy ends at 5, past the old length 3, so a new terminator is needed; a
  // write that ends inside the text keeps the characters after it.
  if (position + written > length) text[position + written] = '\0';
  return written;
}

int16_t fill_chars(char* text, int16_t size, int16_t position, char ch, int16_t count) {
  if (count < 0) return negative_count;
  if (position < 0) return negative_position;
  int16_t length = length_of(text);
  if (position > length) position = length;
  int16_t written = 0;
  for (; written < count && position + written < room(size); ++written)
    text[position + written] = ch;
  if (position + written > length) text[position + written] = '\0';
  return written;
}

int16_t char_index(const char* text, char ch) {
  // strchr would find the terminator for a zero character, so that case is turned into not found.
  const char* found = ch == '\0' ? nullptr : std::strchr(text, ch);
  return found ? static_cast<int16_t>(found - text) : -1;
}

void clean_text(char* destination, int16_t size, const char* source, int16_t options) {
  copy_prefix(destination, size, source, room(size));
  if (options & remove_blanks) keep_only(destination, [](unsigned char c) { return c != ' '; });
  if (options & keep_letters)
    keep_only(destination, [](unsigned char c) { return std::isalpha(c) || c == ' '; });
  if (options & keep_digits)
    keep_only(destination, [](unsigned char c) { return std::isdigit(c) || c == ' '; });
  if (options & remove_leading_blanks) {
    int16_t blanks = 0;
    while (destination[blanks] == ' ') ++blanks;
    delete_chars(destination, 0, blanks);
  }
  if (options & remove_trailing_blanks) {
    int16_t length = length_of(destination);
    while (length > 0 && destination[length - 1] == ' ') --length;
    destination[length] = '\0';
  }
  // Unless the blanks at the ends were removed above, a run at either end still leaves one blank
  // here.
  if (options & single_blanks) {
    char* out = destination;
    for (const char* in = destination; *in != '\0'; ++in) {
      // The last kept character decides; the test on out keeps out[-1] from reading before the
      // buffer.
      if (*in == ' ' && out > destination && out[-1] == ' ') continue;
      *out++ = *in;
    }
    *out = '\0';
  }
  for (char* c = destination; *c != '\0'; ++c) {
    // With both case options set, lower case wins because it is applied second.
    if (options & to_upper_case)
      *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (options & to_lower_case)
      *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
}
