#include "tools/zeldata/price_csv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <string_view>

#include "engine/trading_days.h"
#include "lib/shown_text.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_numbers.h"
#include "tools/zeldata/security_fields.h"

namespace {

enum Column {
  date_column,
  high_column,
  low_column,
  close_column,
  volume_column,
  adjusted_column,
  symbol_column,
  column_count
};
constexpr int value_columns = adjusted_column + 1;  // the columns a row's values come from

struct ColumnKind {
  const char* caption;
  std::vector<std::string_view> names;  // normalised, the preferred first
};
const std::array<ColumnKind, column_count> column_kinds = {{
    {"Date", {"date"}},
    {"High", {"high"}},
    {"Low", {"low"}},
    {"Close (or Close/Last, Last, Price)", {"close", "closelast", "last", "price"}},
    {"Volume (or Vol.)", {"volume", "vol"}},
    {"Adj Close", {"adjclose", "adjustedclose"}},
    {"Symbol", {"symbol", "ticker"}},
}};

const char* const weekday_names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
constexpr size_t skipped_lines_kept = 5;
constexpr const char* date_range_text = "from 1980-01-01 to 2069-09-16";

// A column name in lower case without blanks, dots, slashes or stars.
std::string normalised(std::string_view name) {
  std::string text;
  for (unsigned char c : name) {
    if (std::isalnum(c)) text += static_cast<char>(std::tolower(c));
  }
  return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The fields of a line into `fields`, whose strings are reused from line to
// line: quotes removed ("" stands for a quote inside them), blanks around a
// field and carriage returns dropped.
void split_fields(std::string_view line, char separator, std::vector<std::string>& fields) {
  size_t count = 0;
  size_t at = 0;
  for (;;) {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    while (at < line.size() && is_blank(line[at])) ++at;
    size_t end = line.find(separator, at);
    std::string_view plain =
        line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (plain.find('"') == std::string_view::npos) {
      while (!plain.empty() && is_blank(plain.back())) plain.remove_suffix(1);
      field.assign(plain);
      at = end;
    } else {
      bool quoted = false;
      for (; at < line.size() && (quoted || line[at] != separator); ++at) {
        char c = line[at];
        if (quoted && c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (c == '"') {
          quoted = !quoted;
        } else if (c != '\r') {
          field += c;
        }
      }
      while (!field.empty() && is_blank(field.back())) field.pop_back();
      size_t first = 0;
      while (first < field.size() && is_blank(field[first])) ++first;
      field.erase(0, first);
      end = at < line.size() ? at : std::string_view::npos;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  fields.resize(count);
}

// The separator the header uses most outside quotes: comma, semicolon or tab.
char header_separator(std::string_view line) {
  std::map<char, int> counts;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == ',' || c == ';' || c == '\t')) ++counts[c];
  }
  char best = ',';
  for (char c : {';', '\t'}) {
    if (counts[c] > counts[best]) best = c;
  }
  return best;
}

std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }

struct Header {
  std::array<size_t, column_count> index{};
  std::array<std::string, column_count> names;  // as the file writes them
  size_t width = 0;                             // fields a row needs
  char separator = ',';
  int line = 0;

  bool has(int column) const { return index[static_cast<size_t>(column)] != std::string::npos; }
  std::string at(int line_number, int column) const {
    return "line " + std::to_string(line_number) + ", column " + shown_text(names[static_cast<size_t>(column)]) + ": ";
  }
};

bool read_header(std::string_view text, int line, const CsvOptions& options, Header& header,
                 std::string& error) {
  header.line = line;
  header.separator = header_separator(text);
  std::vector<std::string> fields;
  split_fields(text, header.separator, fields);
  std::vector<std::string> keys;
  for (const std::string& field : fields) keys.push_back(normalised(field));
  for (int c = 0; c < column_count; ++c) {
    size_t& found = header.index[static_cast<size_t>(c)];
    found = std::string::npos;
    for (std::string_view name : column_kinds[static_cast<size_t>(c)].names) {
      for (size_t i = 0; i < keys.size() && found == std::string::npos; ++i) {
        if (keys[i] == name) found = i;
      }
    }
    if (found != std::string::npos) header.names[static_cast<size_t>(c)] = fields[found];
  }
  std::string missing;
  for (int c = date_column; c <= volume_column; ++c) {
    if (!header.has(c))
      missing += (missing.empty() ? "" : ", ") + std::string(column_kinds[static_cast<size_t>(c)].caption);
  }
  if (!missing.empty()) {
    error = at_line(line) + "the header has no " + missing +
            " column; a price file needs Date, High, Low, Close and Volume columns (any order, any "
            "case)";
    if (!header.has(close_column) && header.has(adjusted_column))
      error += "; --adjusted takes the close from Adj Close";
    return false;
  }
  if (options.adjusted && !header.has(adjusted_column)) {
    error = at_line(line) + "the header has no Adj Close column, which --adjusted reads";
    return false;
  }
  int last = options.adjusted ? adjusted_column : volume_column;
  for (int c = date_column; c <= last; ++c)
    header.width = std::max(header.width, header.index[static_cast<size_t>(c)] + 1);
  if (header.has(symbol_column)) header.width = std::max(header.width, header.index[symbol_column] + 1);
  return true;
}

// One data line as it is read: its values by column, and its security.
struct Row {
  int line = 0;
  size_t security = 0;
  std::array<std::string_view, value_columns> values;  // into the fields of the line
};

// A row as the reader holds it until the whole file is checked, in 28 bytes
// whatever its text: a big download of many securities stays within the
// size of the file.
struct DatedRecord {
  int line;
  std::array<int16_t, most_shaped_formats> days;  // in each date form the file may use
  StoredPrice high, low, close;
  uint32_t shares_low, shares_high;  // its volume in shares, in two halves

  uint64_t shares() const { return uint64_t{shares_high} << 32 | shares_low; }
  void set_shares(uint64_t shares) {
    shares_low = static_cast<uint32_t>(shares);
    shares_high = static_cast<uint32_t>(shares >> 32);
  }
};
static_assert(sizeof(DatedRecord) == 28);

// The first row whose values (or, in the form the options name, whose date)
// were refused as they were read; no row after it is kept.
struct BadRow {
  DatedRecord record;
  std::string error;
  bool date_unread = false;  // the date is not in the named form: that is its error
};

// The text of a date a message about the file's date form may quote.
struct NotedDate {
  size_t index;  // among the rows with values
  int line;
  std::string text;
};

std::string units_text(int64_t units) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(units / price_units),
                static_cast<long long>(units % price_units));
  return text;
}

class Reader {
 public:
  Reader(const CsvOptions& options, PriceCsv& csv, std::string& error)
      : options_(options), csv_(csv), error_(error) {}

  bool read(std::istream& in) {
    csv_ = PriceCsv{};
    if (!read_lines(in)) return false;
    if (!choose_date_format()) return false;
    if (!check_rows()) return false;
    for (size_t s = 0; s < records_.size(); ++s) {
      if (!sort_days(records_[s], csv_.securities[s])) return false;
      records_[s] = {};
    }
    return true;
  }

 private:
  bool read_lines(std::istream& in) {
    std::string text;
    int line = 0;
    bool have_header = false;
    std::map<std::string, size_t> security_of;
    while (std::getline(in, text)) {
      ++line;
      if (line == 1) {
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
          error_ = at_line(1) + "the file is UTF-16 text; save it as UTF-8 or plain ASCII CSV";
          return false;
        }
      }
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      if (!have_header) {
        if (!read_header(text, line, options_, header_, error_)) return false;
        csv_.symbol_column = header_.has(symbol_column);
        if (!csv_.symbol_column) add_security("");
        have_header = true;
        continue;
      }
      split_fields(text, header_.separator, fields_);
      const std::vector<std::string>& fields = fields_;
      if (fields.size() < header_.width) {
        error_ = at_line(line) + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                 " where the header's columns need " + std::to_string(header_.width) +
                 "; complete the row or remove it";
        return false;
      }
      Row row;
      row.line = line;
      bool missing = false;
      int last = options_.adjusted ? adjusted_column : volume_column;
      for (int c = date_column; c <= last; ++c) {
        row.values[static_cast<size_t>(c)] = fields[header_.index[static_cast<size_t>(c)]];
        missing = missing || is_missing_value(row.values[static_cast<size_t>(c)]);
      }
      if (csv_.symbol_column) {
        const std::string& symbol = fields[header_.index[symbol_column]];
        std::string problem = ticker_problem(symbol);
        if (!problem.empty()) {
          error_ = header_.at(line, symbol_column) + problem;
          return false;
        }
        auto [place, added] = security_of.emplace(symbol, csv_.securities.size());
        if (added) add_security(symbol);
        row.security = place->second;
      }
      if (missing) {
        if (csv_.skipped_lines.size() < skipped_lines_kept) csv_.skipped_lines.push_back(line);
        ++csv_.skipped_rows;
        continue;
      }
      keep_row(row);
    }
    if (!have_header) {
      error_ = "line 1: no header line naming Date, High, Low, Close and Volume";
      return false;
    }
    if (kept_rows_ == 0) {
      error_ = at_line(line + 1) + "no price rows after the header";
      if (csv_.skipped_rows > 0) error_ += " (every row has a missing value)";
      return false;
    }
    return true;
  }

  bool choose_date_format() {
    if (options_.date_format) {
      csv_.date_format = *options_.date_format;
      return true;
    }
    DateDetection detection = detector_.detection();
    if (detection.format) {
      csv_.date_format = *detection.format;
      const std::vector<DateFormat>& candidates = detector_.candidates();
      chosen_ = static_cast<size_t>(std::find(candidates.begin(), candidates.end(), csv_.date_format) -
                                    candidates.begin());
      return true;
    }
    if (detection.fitting.size() > 1) {
      std::string both;
      for (DateFormat format : detection.fitting) {
        both += (both.empty() ? "" : " or ") + std::string("--date-format ") + date_format_picture(format);
      }
      error_ = header_.at(noted_dates_.front().line, date_column) + "the dates read both as " +
               date_format_picture(detection.fitting[0]) + " and as " +
               date_format_picture(detection.fitting[1]) + " (no day is above 12); give " + both;
      return false;
    }
    const NotedDate& row = *std::find_if(noted_dates_.begin(), noted_dates_.end(),
                                         [&](const NotedDate& noted) { return noted.index == detection.failing; });
    const std::string& text = row.text;
    if (!detection.tried) {
      error_ = header_.at(row.line, date_column) + quoted_text(text) + " is not a date of the forms " +
               date_format_pictures() + "; save the dates in one of them";
    } else if (detection.failing == 0) {
      error_ = header_.at(row.line, date_column) + quoted_text(text) + " is not a valid date " +
               date_format_picture(*detection.tried) + " " + date_range_text;
    } else {
      error_ = header_.at(row.line, date_column) + quoted_text(text) + " does not read as " +
               date_format_picture(*detection.tried) + ", the form of the dates before it (" +
               date_range_text + "); correct it, or give --date-format when the file mixes forms";
    }
    return false;
  }

  bool price(const Row& row, int column, int64_t& units) {
    std::string_view text = row.values[static_cast<size_t>(column)];
    std::optional<int64_t> value = parse_price_units(text, options_.decimal_comma);
    if (value && *value == 0 && price_rounds_to_zero(text, options_.decimal_comma)) {
      error_ = header_.at(row.line, column) + quoted_text(text) +
               " rounds to 0 in the price file, which holds ten-thousandths (0.0001 is the "
               "least price above 0), and a close of 0 marks a day without trading; correct the price";
      return false;
    }
    if (value) {
      units = *value;
      return true;
    }
    error_ =
        header_.at(row.line, column) + quoted_text(text) + " is not a price from 0 to 32767.9999 (such as 12.5)";
    if (!options_.decimal_comma && text.find(',') != std::string::npos) {
      error_ += "; for a decimal comma give --decimal-comma";
    } else if (options_.decimal_comma && text.find('.') != std::string::npos) {
      error_ += " with a decimal comma (--decimal-comma)";
    }
    return false;
  }

  // The row's date in the form the options name, or in each form the file
  // may use; then its values, or the row as the first with a fault.
  void keep_row(const Row& row) {
    DatedRecord dated{};
    dated.line = row.line;
    std::string_view date = row.values[date_column];
    bool date_unread = false;
    if (options_.date_format) {
      dated.days.fill(no_day);
      date_unread = !read_date(date, *options_.date_format, dated.days[0]);
    } else if (detector_.add(date, dated.days)) {
      noted_dates_.push_back(NotedDate{kept_rows_, row.line, std::string(date)});
    }
    ++kept_rows_;
    if (bad_row_) return;
    if (date_unread) {
      error_ = header_.at(row.line, date_column) + quoted_text(date) + " is not a date " +
               date_format_picture(*options_.date_format) + " " + date_range_text +
               " (the form --date-format names)";
    } else if (read_row(row, dated)) {
      records_[row.security].push_back(dated);
      return;
    }
    bad_row_ = BadRow{dated, std::move(error_), date_unread};
    error_.clear();
  }

  // The first row of the file with a fault, if any: of the rows kept, the
  // first whose date in the chosen form is refused, else the bad row, whose
  // date comes before its values.
  bool check_rows() {
    const DatedRecord* first = nullptr;
    for (const std::deque<DatedRecord>& records : records_) {
      for (const DatedRecord& record : records) {
        if (first && record.line > first->line) break;
        if (!check_date(record)) {
          first = &record;
          break;
        }
      }
    }
    if (first) return check_date(*first);
    if (!bad_row_) return true;
    if (!bad_row_->date_unread && !check_date(bad_row_->record)) return false;
    error_ = bad_row_->error;
    return false;
  }

  int16_t day_of(const DatedRecord& record) const { return record.days[chosen_]; }

  bool check_date(const DatedRecord& record) {
    int16_t day = day_of(record);
    if (day < first_file_day) {
      error_ = header_.at(record.line, date_column) + day_to_iso(day) +
               " lies before 1980-01-01, the first day the price files hold; remove the row";
      return false;
    }
    if (day > options_.latest_day) {
      error_ = header_.at(record.line, date_column) + day_to_iso(day) + " lies after today (" +
               day_to_iso(options_.latest_day) +
               "): correct the date, or give --allow-future to import days to come";
      return false;
    }
    int weekday = weekday_of_day(day);
    if (weekday >= 5) {
      error_ = header_.at(record.line, date_column) + day_to_iso(day) + " is a " + weekday_names[weekday] +
               "; the price file holds weekdays only: remove the row";
      return false;
    }
    return true;
  }

  // The values of a row, whose date is checked once the file's date form is known.
  bool read_row(const Row& row, DatedRecord& dated) {
    int64_t high = 0, low = 0, close = 0;
    if (!price(row, high_column, high) || !price(row, low_column, low) || !price(row, close_column, close)) {
      return false;
    }
    if (options_.adjusted && !adjust(row, high, low, close)) return false;
    if (high / price_units == unfilled_high_whole) {
      error_ = header_.at(row.line, high_column) + "a high of " + units_text(high) +
               " cannot be stored: a whole part of 8224 marks an unfilled record";
      return false;
    }
    if (low > high) {
      error_ = "line " + std::to_string(row.line) + ", columns " + shown_text(header_.names[low_column]) + " and " +
               shown_text(header_.names[high_column]) + ": low " + units_text(low) + " is above high " +
               units_text(high) + "; correct the row";
      return false;
    }
    std::string_view text = row.values[volume_column];
    std::optional<uint64_t> shares = parse_volume(text, options_.decimal_comma);
    if (!shares) {
      error_ = header_.at(row.line, volume_column) + quoted_text(text) +
               " is not a whole number of shares (digits, or with K, M or B: 12.5M)";
      return false;
    }
    dated.high = stored_price(high);
    dated.low = stored_price(low);
    dated.close = stored_price(close);
    dated.set_shares(*shares);
    return true;
  }

  // The adjusted close, and the high and the low scaled by its factor.
  bool adjust(const Row& row, int64_t& high, int64_t& low, int64_t& close) {
    int64_t adjusted = 0;
    if (!price(row, adjusted_column, adjusted)) return false;
    if (close == 0) {
      error_ = header_.at(row.line, close_column) + "a close of 0 gives no factor for " +
               header_.names[adjusted_column];
      return false;
    }
    auto scaled = [&](int64_t units) { return (units * adjusted + close / 2) / close; };
    high = scaled(high);
    low = scaled(low);
    close = adjusted;
    if (high > max_price_units) {
      error_ = header_.at(row.line, adjusted_column) + "the high scaled by " +
               header_.names[adjusted_column] + " is " + units_text(high) + ", above 32767.9999";
      return false;
    }
    return true;
  }

  void add_security(const std::string& symbol) {
    csv_.securities.push_back(CsvSecurity{symbol, {}, {}, {}});
    records_.emplace_back();
  }

  bool sort_days(std::deque<DatedRecord>& records, CsvSecurity& security) {
    auto earlier_day = [&](const DatedRecord& a, const DatedRecord& b) { return day_of(a) < day_of(b); };
    if (!std::is_sorted(records.begin(), records.end(), earlier_day))
      std::stable_sort(records.begin(), records.end(), earlier_day);
    for (size_t i = 1; i < records.size(); ++i) {
      if (day_of(records[i]) != day_of(records[i - 1])) continue;
      const DatedRecord& later = records[i].line > records[i - 1].line ? records[i] : records[i - 1];
      const DatedRecord& earlier = records[i].line > records[i - 1].line ? records[i - 1] : records[i];
      error_ = header_.at(later.line, date_column) + day_to_iso(day_of(later)) + " appears twice" +
               (security.symbol.empty() ? "" : " for " + security.symbol) + " (also on line " +
               std::to_string(earlier.line) + "); remove one of the rows";
      return false;
    }
    security.days.reserve(records.size());
    security.lines.reserve(records.size());
    security.shares.reserve(records.size());
    for (const DatedRecord& record : records) {
      security.days.push_back(PricedDay{day_of(record), DayRecord{record.high, record.low, record.close}});
      security.lines.push_back(record.line);
      security.shares.push_back(record.shares());
    }
    return true;
  }

  const CsvOptions& options_;
  PriceCsv& csv_;
  std::string& error_;
  Header header_;
  std::vector<std::string> fields_;  // of the line being read
  DateDetector detector_;            // without a form the options name
  std::vector<NotedDate> noted_dates_;
  size_t chosen_ = 0;                // of the detector's candidates, the form of the dates
  size_t kept_rows_ = 0;             // rows with values
  // Of each security, in the order of the file; a deque grows in small
  // blocks, without the spare room of a doubled vector.
  std::vector<std::deque<DatedRecord>> records_;
  std::optional<BadRow> bad_row_;
};

}  // namespace

bool read_price_csv(std::istream& in, const CsvOptions& options, PriceCsv& csv, std::string& error) {
  return Reader(options, csv, error).read(in);
}
