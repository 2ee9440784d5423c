/*
 * Writes integers and float prices as zero-terminated text into buffers the caller supplies. The
 * digits of each number come from one helper, which returns the length so that callers can go on
 * writing after it. A price is split into a truncated whole part and a fraction, which is cut to
 * sixteenths or rounded to hundredths; the flag that picks between them is read on each
 * format_price call.
 */
#include "lib/number_text.h"

#include <charconv>
#include <cstring>

#include "lib/truncate.h"

int16_t decimal_prices = 0;

namespace {

// The decimal text of `value` at `out`, zero-terminated; returns its length.
int write_int(char* out, int64_t value) {
  // The longest int64_t text has 20 characters, so to_chars cannot run out of room and its error
  // code is not needed.
  char text[24];
  int length = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  text[length] = '\0';
  std::memcpy(out, text, length + 1);
  return length;
}

char* digits_then_separator(char* buffer, int64_t value, int16_t append, char separator) {
  int length = write_int(buffer, value);
  if (append == 1) {
    buffer[length] = separator;
    buffer[length + 1] = '\0';
  }
  return buffer;
}

// Whether `value` lies inside the 32-bit range (never for NaN): only then
// has its truncated whole part a fraction worth writing.
bool within_int32(float value) { return value > -2147483648.0f && value < 2147483648.0f; }

}  // namespace

char* decimal_digits(int32_t value, char* buffer, int16_t append, char separator) {
  return digits_then_separator(buffer, value, append, separator);
}

char* two_digit_text(int32_t value, char* buffer, int16_t append, char separator) {
  if (value >= 0 && value <= 9) {
    buffer[0] = '0';
    digits_then_separator(buffer + 1, value, append, separator);
    return buffer;
  }
  return digits_then_separator(buffer, value, append, separator);
}

int16_t int_text(char* buffer, int32_t value, int16_t max_length) {
  char text[24];
  // Built in a local array first, so that a text found too long has not touched the caller's
  // buffer.
  int length = write_int(text, value);
  if (length > max_length) return 0;
  std::memcpy(buffer, text, length + 1);
  return static_cast<int16_t>(length);
}

void format_price(float price, char* buffer) {
  if (decimal_prices != 0) {
    format_decimal(price, buffer);
    return;
  }
  int64_t whole = truncate_to_int32(price);
  int32_t sixteenths = 0;
  if (within_int32(price)) {
    float fraction = price - static_cast<float>(whole);
    // This is the fraction times 16, cut: 0.375 gives 6, reduced below to 3/8, and 0.03 gives 0. A
    // negative fraction gives 0 or less, which both later tests skip.
    sixteenths = static_cast<int32_t>(fraction * 10000.0f / 625.0f);
  }
  int denominator = 16;
  while (sixteenths > 0 && sixteenths % 2 == 0) {
    sixteenths /= 2;
    denominator /= 2;
  }
  char* out = buffer;
  *out = '\0';
  if (whole != 0) out += write_int(out, whole);
  if (sixteenths > 0) {
    if (whole != 0) *out++ = ' ';
    out += write_int(out, sixteenths);
    *out++ = '/';
    write_int(out, denominator);
  }
}

void format_decimal(float value, char* buffer) {
  bool negative = value < 0;
  if (negative) value = -value;
  int64_t whole = truncate_to_int32(value);
  int32_t cents = 0;
  if (within_int32(value)) {
    float fraction = value - static_cast<float>(whole);
    cents = static_cast<int32_t>((fraction + 0.005) * 100);
  }
  // Rounding can fill the hundred: 99.999 gives 100 cents, which carry into the whole part.
  if (cents > 99) {
    ++whole;
    cents = 0;
  }
  char* out = buffer;
  if (negative) *out++ = '-';
  out += write_int(out, whole);
  *out++ = '.';
  if (cents <= 9) *out++ = '0';
  write_int(out, cents);
}
