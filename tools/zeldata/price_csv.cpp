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

// The order matters: loops run from date_column to volume_column for the required columns, or to
// adjusted_column with --adjusted. symbol_column stays after them because its text is not kept in
// Row::values.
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
// Entries stand in the order of Column, which indexes them. Names must be written as normalised()
// gives them: \"Close/Last\" is found as \"closelast\".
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
  // The unsigned char matters, since isalnum and tolower are undefined for negative values such as
  // UTF-8 bytes in a signed char.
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
    // `count` tracks the fields in use while the vector keeps its old size, so that strings from
    // the last line keep their memory. The resize at the end drops those left over.
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    while (at < line.size() && is_blank(line[at])) ++at;
    size_t end = line.find(separator, at);
    std::string_view plain =
        line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Without a quote before the next separator, that separator must be a real one, and the text
    // can be copied in one piece.
    if (plain.find('"') == std::string_view::npos) {
      while (!plain.empty() && is_blank(plain.back())) plain.remove_suffix(1);
      field.assign(plain);
      at = end;
    } else {
      // The separator found above may lie inside quotes, so this walks the field again from its
      // start. For \"1,234\",5 it passes the first comma while `quoted` is set and stops at the
      // second, giving 1,234.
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
      // The walk stopped either on a separator or at the end of the line, which is what `end`
      // tells the code below.
      end = at < line.size() ? at : std::string_view::npos;
    }
    if (end == std::string_view::npos) break;
    // After a trailing separator this equals the line's length, and one more turn adds an empty
    // last field: \"a,b,\" gives three fields.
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
  // Only a strictly higher count replaces the comma, so a tie, or a header without separators,
  // keeps it.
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
    // The names form the outer loop, so a preferred name wins wherever it stands: with
    // \"Price,Close\" the close comes from the second column. Of two columns with the same name
    // the first is taken.
    for (std::string_view name : column_kinds[static_cast<size_t>(c)].names) {
      for (size_t i = 0; i < keys.size() && found == std::string::npos; ++i) {
        if (keys[i] == name) found = i;
      }
    }
    if (found != std::string::npos) header.names[static_cast<size_t>(c)] = fields[found];
  }
  // Gathers the captions of the missing columns, so that one message lists them together.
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
  // Unused columns do not widen the row. When Adj Close comes sixth, after the five required
  // columns, rows of five fields pass unless --adjusted is given.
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

// A row whose values were refused as they were read. Its date, checked once
// the dates' form is known, may be its fault instead.
struct ValueFault {
  DatedRecord record;
  std::string error;
};

// A date one of the forms the file may use does not read, with its text for
// the message should that form be the file's.
struct UnreadDate {
  int line;
  std::string text;
};

// Expects units of zero or more; a negative remainder would print a second minus sign.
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
    if (kept_rows_ > 0 && !choose_date_format()) return false;
    check_held_rows();
    for (size_t s = 0; s < records_.size(); ++s) {
      sort_days(records_[s], csv_.securities[s]);
      records_[s] = {};
    }
    return bad_row_count_ == 0 || fail_with_bad_rows();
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
        csv_.symbol_column_name = header_.names[symbol_column];
        if (!csv_.symbol_column) add_security("", "");
        have_header = true;
        continue;
      }
      split_fields(text, header_.separator, fields_);
      const std::vector<std::string>& fields = fields_;
      if (fields.size() < header_.width) {
        error_ = at_line(line) + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                 " where the header's columns need " + std::to_string(header_.width) +
                 "; complete the row or remove it";
        bad_row(line);
        continue;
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
        std::string written = without_suffix(fields[header_.index[symbol_column]], options_.strip_suffix);
        std::string problem = given_ticker_problem(written);
        if (!problem.empty()) {
          error_ = header_.at(line, symbol_column) + problem;
          bad_row(line);
          continue;
        }
        std::string symbol = stored_ticker(written);
        auto [place, added] = security_of.emplace(symbol, csv_.securities.size());
        if (added) add_security(symbol, written);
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
    if (kept_rows_ == 0 && bad_row_count_ == 0) {
      error_ = at_line(line + 1) + "no price rows after the header";
      if (csv_.skipped_rows > 0) error_ += " (every row has a missing value)";
      return false;
    }
    return true;
  }

  // The dates' form: the one the options name, else the one the file's
  // dates have. When no form reads them all, the one that reads most from
  // the first date with a form (dates without one before it are bad rows);
  // the dates it does not read are bad rows. false only when the dates read
  // two ways.
  bool choose_date_format() {
    if (options_.date_format) {
      csv_.date_format = *options_.date_format;
      return true;
    }
    if (first_dated_line_ == 0) return true;
    DateDetection detection = detector_.detection();
    if (detection.fitting.size() > 1) {
      std::string both;
      for (DateFormat format : detection.fitting) {
        both += (both.empty() ? "" : " or ") + std::string("--date-format ") + date_format_picture(format);
      }
      error_ = header_.at(first_dated_line_, date_column) + "the dates read both as " +
               date_format_picture(detection.fitting[0]) + " and as " +
               date_format_picture(detection.fitting[1]) + " (no day is above 12); give " + both;
      return false;
    }
    csv_.date_format = detection.format ? *detection.format : *detection.tried;
    const std::vector<DateFormat>& candidates = detector_.candidates();
    chosen_ = static_cast<size_t>(std::find(candidates.begin(), candidates.end(), csv_.date_format) -
                                  candidates.begin());
    return true;
  }

  // The fault of a date the file's form does not read.
  std::string date_fault(int line, std::string_view text) const {
    std::string fault = header_.at(line, date_column) + quoted_text(text) + " ";
    std::string picture = date_format_picture(options_.date_format.value_or(csv_.date_format));
    if (options_.date_format) {
      return fault + "is not a date " + picture + " " + date_range_text + " (the form --date-format names)";
    }
    if (formats_shaped_like(text).empty()) {
      return fault + "is not a date of the forms " + date_format_pictures() + "; save the dates in one of them";
    }
    if (line == first_dated_line_) return fault + "is not a valid date " + picture + " " + date_range_text;
    return fault + "does not read as " + picture + ", the form of the dates before it (" + date_range_text +
           "); correct it, or give --date-format when the file mixes forms";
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
  // may use, then its values. A fault known as the row is read joins the bad
  // rows at once; one whose message waits for the dates' form is held: of
  // each form, the first dates it does not read, and the first rows with bad
  // values (all of them bad rows, whatever the form), so that what is held
  // stays small however many rows are bad.
  void keep_row(const Row& row) {
    ++kept_rows_;
    DatedRecord dated{};
    dated.line = row.line;
    dated.days.fill(no_day);
    std::string_view date = row.values[date_column];
    size_t forms = 1;
    if (options_.date_format) {
      if (!read_date(date, *options_.date_format, dated.days[0])) return date_bad_row(row.line, date);
    } else {
      if (first_dated_line_ == 0) {
        if (formats_shaped_like(date).empty()) return date_bad_row(row.line, date);
        first_dated_line_ = row.line;
      }
      detector_.add(date, dated.days);
      forms = detector_.candidates().size();
      bool unread = std::all_of(dated.days.begin(), dated.days.begin() + static_cast<long>(forms),
                                [](int16_t day) { return day == no_day; });
      if (unread && formats_shaped_like(date).empty()) return date_bad_row(row.line, date);
      for (size_t f = 0; f < forms; ++f) {
        if (dated.days[f] != no_day) continue;
        if (unread_[f].size() < bad_rows_shown) unread_[f].push_back(UnreadDate{row.line, std::string(date)});
        ++unread_count_[f];
      }
    }
    if (read_row(row, dated)) {
      records_[row.security].push_back(dated);
      return;
    }
    for (size_t f = 0; f < forms; ++f) value_faults_read_[f] += dated.days[f] != no_day;
    if (value_faults_.size() < bad_rows_shown) value_faults_.push_back(ValueFault{dated, std::move(error_)});
    error_.clear();
  }

  void date_bad_row(int line, std::string_view date) {
    error_ = date_fault(line, date);
    bad_row(line);
  }

  // The faults held until the dates' form was known: the dates it does not
  // read, the days the price files cannot hold, and the values of the rows
  // whose dates it reads. Only the rows whose days are good stay.
  void check_held_rows() {
    if (!options_.date_format && first_dated_line_ != 0) {
      for (const UnreadDate& unread : unread_[chosen_]) date_bad_row(unread.line, unread.text);
      bad_row_count_ += unread_count_[chosen_] - static_cast<int>(unread_[chosen_].size());
    }
    int shown = 0;
    for (ValueFault& fault : value_faults_) {
      if (day_of(fault.record) == no_day) continue;  // a bad row among the unread dates
      if (check_date(fault.record)) error_ = std::move(fault.error);
      bad_row(fault.record.line);
      ++shown;
    }
    bad_row_count_ += value_faults_read_[chosen_] - shown;
    for (std::deque<DatedRecord>& records : records_) {
      std::erase_if(records, [&](const DatedRecord& record) {
        if (day_of(record) == no_day) return true;  // a bad row among the unread dates
        if (check_date(record)) return false;
        bad_row(record.line);
        return true;
      });
    }
  }

  int16_t day_of(const DatedRecord& record) const { return record.days[chosen_]; }

  // false, with the fault in error_, for a day the price files cannot hold.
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
               shown_text(header_.names[adjusted_column]);
      return false;
    }
    auto scaled = [&](int64_t units) { return (units * adjusted + close / 2) / close; };
    high = scaled(high);
    low = scaled(low);
    close = adjusted;
    if (high > max_price_units) {
      error_ = header_.at(row.line, adjusted_column) + "the high scaled by " +
               shown_text(header_.names[adjusted_column]) + " is " + units_text(high) + ", above 32767.9999";
      return false;
    }
    return true;
  }

  void add_security(const std::string& symbol, const std::string& written) {
    csv_.securities.push_back(CsvSecurity{symbol, {}, {}, {}, written});
    records_.emplace_back();
  }

  // The security's days in date order; each row that repeats a date is bad.
  void sort_days(std::deque<DatedRecord>& records, CsvSecurity& security) {
    auto earlier_day = [&](const DatedRecord& a, const DatedRecord& b) { return day_of(a) < day_of(b); };
    if (!std::is_sorted(records.begin(), records.end(), earlier_day))
      std::stable_sort(records.begin(), records.end(), earlier_day);
    for (size_t i = 1; i < records.size(); ++i) {
      if (day_of(records[i]) != day_of(records[i - 1])) continue;
      // Rows come in line order and the sort is stable: the later line is second.
      const DatedRecord& later = records[i];
      const DatedRecord& earlier = records[i - 1];
      error_ = header_.at(later.line, date_column) + day_to_iso(day_of(later)) + " appears twice" +
               (security.symbol.empty() ? "" : " for " + security.symbol) + " (also on line " +
               std::to_string(earlier.line) + "); remove one of the rows";
      bad_row(later.line);
    }
    security.days.reserve(records.size());
    security.lines.reserve(records.size());
    security.shares.reserve(records.size());
    for (const DatedRecord& record : records) {
      security.days.push_back(PricedDay{day_of(record), DayRecord{record.high, record.low, record.close}});
      security.lines.push_back(record.line);
      security.shares.push_back(record.shares());
    }
  }

  // The fault of a row, in error_, joins the bad rows. Only the first
  // bad_rows_shown in line order are kept, so a file of bad rows is read in
  // little memory.
  void bad_row(int line) {
    ++bad_row_count_;
    faults_.push_back({line, std::move(error_)});
    error_.clear();
    if (faults_.size() >= 4 * bad_rows_shown) keep_first_faults();
  }

  void keep_first_faults() {
    std::stable_sort(faults_.begin(), faults_.end(),
                     [](const RowFault& a, const RowFault& b) { return a.line < b.line; });
    if (faults_.size() > bad_rows_shown) faults_.resize(bad_rows_shown);
  }

  bool fail_with_bad_rows() {
    keep_first_faults();
    csv_.bad_row_count = bad_row_count_;
    for (RowFault& fault : faults_) csv_.bad_rows.push_back(std::move(fault.text));
    error_ = csv_.bad_rows.front();
    return false;
  }

  const CsvOptions& options_;
  PriceCsv& csv_;
  std::string& error_;
  Header header_;
  std::vector<std::string> fields_;  // of the line being read
  DateDetector detector_;            // from the first date with a form, unless the options name one
  int first_dated_line_ = 0;         // the line of the first date with a form
  size_t chosen_ = 0;                // of the detector's candidates, the form of the dates
  size_t kept_rows_ = 0;             // rows with values
  // Of each security, in the order of the file; a deque grows in small
  // blocks, without the spare room of a doubled vector.
  std::vector<std::deque<DatedRecord>> records_;
  // Of each of the detector's candidates: the first dates it does not read,
  // how many it does not read, and how many rows with bad values it reads.
  std::array<std::vector<UnreadDate>, most_shaped_formats> unread_;
  std::array<int, most_shaped_formats> unread_count_{};
  std::array<int, most_shaped_formats> value_faults_read_{};
  std::vector<ValueFault> value_faults_;  // the first rows with bad values
  struct RowFault {
    int line;
    std::string text;
  };
  std::vector<RowFault> faults_;
  int bad_row_count_ = 0;
};

}  // namespace

// Builds a new Reader for each call, so nothing carries over from an earlier file.
bool read_price_csv(std::istream& in, const CsvOptions& options, PriceCsv& csv, std::string& error) {
  return Reader(options, csv, error).read(in);
}
