#include "tools/zeldata/price_csv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/trading_days.h"
#include "tools/zeldata/iso_date.h"

namespace {

enum Column { date_column, high_column, low_column, close_column, volume_column, column_count };
constexpr std::array<const char*, column_count> column_names = {"Date", "High", "Low", "Close",
                                                               "Volume"};
const char* const weekday_names[] = {"Monday",   "Tuesday", "Wednesday", "Thursday",
                                     "Friday",   "Saturday", "Sunday"};

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  for (std::string& field : fields) {
    size_t start = field.find_first_not_of(" \t");
    size_t end = field.find_last_not_of(" \t");
    field = start == std::string::npos ? "" : field.substr(start, end - start + 1);
  }
  return fields;
}

bool same_blind(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == 0;
}

// Decimal digits with an optional point and fraction, read exactly in
// ten-thousandths (the fifth decimal rounds).
std::optional<StoredPrice> parse_price(const std::string& text) {
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 5) return std::nullopt;
  for (char c : whole + fraction) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  int64_t units = 0;
  for (char c : whole) units = units * 10 + (c - '0');
  int64_t part = 0;
  for (size_t i = 0; i < 4; ++i) part = part * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  if (fraction.size() > 4 && fraction[4] >= '5') ++part;
  units = units * 10000 + part;
  if (units > 32767 * 10000LL + 9999) return std::nullopt;
  return StoredPrice{static_cast<int16_t>(units / 10000), static_cast<int16_t>(units % 10000)};
}

// Whole shares; a fraction of zeros ("1200.0") is accepted.
std::optional<uint64_t> parse_volume(const std::string& text) {
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  if (whole.empty() || whole.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : whole) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (point != std::string::npos && text.find_first_not_of('0', point + 1) != std::string::npos)
    return std::nullopt;
  return value;
}

uint64_t divided(uint64_t volume, uint64_t divisor) { return (volume + divisor / 2) / divisor; }

uint64_t suggested_divisor(uint64_t largest) {
  uint64_t divisor = 10;
  while (divided(largest, divisor) > max_stored_volume) divisor *= 10;
  return divisor;
}

std::string line_text(int line) { return "line " + std::to_string(line) + ": "; }

std::string price_error(int line, const char* column, const std::string& text) {
  return line_text(line) + column + " \"" + text + "\" is not a price from 0 to 32767.9999";
}

std::string price_text(StoredPrice price) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%04d", price.whole, price.fraction);
  return text;
}

struct Header {
  std::array<size_t, column_count> index{};
  size_t width = 0;  // fields a row needs
};

bool read_header(const std::vector<std::string>& fields, int line, Header& header,
                 std::string& error) {
  std::string missing;
  for (int c = 0; c < column_count; ++c) {
    size_t found = fields.size();
    for (size_t i = 0; i < fields.size() && found == fields.size(); ++i) {
      if (same_blind(fields[i], column_names[c])) found = i;
    }
    if (found == fields.size()) missing += (missing.empty() ? "" : ", ") + std::string(column_names[c]);
    header.index[c] = found;
    header.width = std::max(header.width, found + 1);
  }
  if (!missing.empty()) error = line_text(line) + "the header has no " + missing + " column";
  return missing.empty();
}

// One row into `day` and the undivided volume.
bool read_row(const std::vector<std::string>& fields, int line, const Header& header,
              PricedDay& day, uint64_t& volume, std::string& error) {
  if (fields.size() < header.width) {
    error = line_text(line) + "expected at least " + std::to_string(header.width) + " fields, found " +
            std::to_string(fields.size());
    return false;
  }
  const std::string& date = fields[header.index[date_column]];
  if (!iso_to_day(date, day.day)) {
    error = line_text(line) + "date \"" + date + "\" is not a date YYYY-MM-DD from 1900-01-01 to 2069-09-16";
    return false;
  }
  int weekday = weekday_of_day(day.day);
  if (weekday >= 5) {
    error = line_text(line) + date + " is a " + weekday_names[weekday] +
            "; the price file holds weekdays only";
    return false;
  }
  StoredPrice* prices[] = {&day.record.high, &day.record.low, &day.record.close};
  for (int c = high_column; c <= close_column; ++c) {
    const std::string& text = fields[header.index[c]];
    std::optional<StoredPrice> price = parse_price(text);
    if (!price) {
      error = price_error(line, column_names[c], text);
      return false;
    }
    *prices[c - high_column] = *price;
  }
  if (day.record.high.whole == unfilled_high_whole) {
    error = line_text(line) + "a high of " + price_text(day.record.high) +
            " cannot be stored: a whole part of 8224 marks an unfilled record";
    return false;
  }
  if (day.record.low.whole * 10000 + day.record.low.fraction >
      day.record.high.whole * 10000 + day.record.high.fraction) {
    error = line_text(line) + "low " + price_text(day.record.low) + " is above high " +
            price_text(day.record.high);
    return false;
  }
  const std::string& text = fields[header.index[volume_column]];
  std::optional<uint64_t> shares = parse_volume(text);
  if (!shares) {
    error = line_text(line) + "volume \"" + text + "\" is not a whole number of shares";
    return false;
  }
  volume = *shares;
  return true;
}

}  // namespace

bool read_price_csv(std::istream& in, uint64_t volume_divisor, std::vector<PricedDay>& days,
                    std::string& error) {
  days.clear();
  Header header;
  bool have_header = false;
  int line = 0;
  int previous_line = 0;
  int overflow_line = 0;
  uint64_t overflow_volume = 0;
  uint64_t largest = 0;
  std::string text;
  while (std::getline(in, text)) {
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::vector<std::string> fields = split_fields(text);
    if (!have_header) {
      if (!read_header(fields, line, header, error)) return false;
      have_header = true;
      continue;
    }
    PricedDay day;
    uint64_t volume = 0;
    if (!read_row(fields, line, header, day, volume, error)) return false;
    if (!days.empty() && day.day <= days.back().day) {
      error = line_text(line) + day_to_iso(day.day) + " does not follow " +
              day_to_iso(days.back().day) + " of line " + std::to_string(previous_line) +
              "; dates must ascend strictly";
      return false;
    }
    largest = std::max(largest, volume);
    if (divided(volume, volume_divisor) > max_stored_volume && overflow_line == 0) {
      overflow_line = line;
      overflow_volume = volume;
    }
    day.record.volume = static_cast<uint32_t>(std::min<uint64_t>(divided(volume, volume_divisor), max_stored_volume));
    days.push_back(day);
    previous_line = line;
  }
  if (!have_header) {
    error = "line 1: no header line naming Date, High, Low, Close and Volume";
    return false;
  }
  if (overflow_line != 0) {
    error = line_text(overflow_line) + "volume " + std::to_string(overflow_volume) +
            " does not fit the 24-bit field (at most " + std::to_string(max_stored_volume) +
            ") after dividing by " + std::to_string(volume_divisor) + "; try --volume-divisor " +
            std::to_string(suggested_divisor(largest));
    return false;
  }
  if (days.empty()) {
    error = "line " + std::to_string(line + 1) + ": no price rows after the header";
    return false;
  }
  return true;
}
