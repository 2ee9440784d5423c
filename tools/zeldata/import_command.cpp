// import: price files from CSV downloads, one security or many, merged into
// the price files a data folder already holds.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/price_file.h"
#include "engine/security.h"
#include "engine/trading_days.h"
#include "files/keyed_file.h"
#include "lib/dates.h"
#include "lib/shown_text.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/price_csv.h"
#include "tools/zeldata/price_file_owners.h"
#include "tools/zeldata/price_merge.h"
#include "tools/zeldata/progress.h"
#include "tools/zeldata/security_fields.h"

namespace {

namespace fs = std::filesystem;

enum class WriteMode { merge, replace_days, replace_all };

struct ImportSettings {
  CsvOptions csv;
  WriteMode mode = WriteMode::merge;
  bool add = false;
  bool allow_gap = false;  // --allow-gap: stretches of more than max_empty_weekdays
  SecurityFields fields;  // of securities that --add lists; name empty: the ticker
  std::string symbol;     // --symbol
  bool listed = false;    // the folder has a security list
};

// One CSV input: a file, or standard input ("-").
struct Input {
  std::string path;
  std::string shown;   // for messages
  std::string ticker;  // from the file name; empty for standard input
};

bool parse_settings(const Arguments& arguments, ImportSettings& settings, std::ostream& err) {
  auto usage = [&](const std::string& text) {
    err << "zeldata import: " << text << "\n";
    return false;
  };
  std::string divisor = option_or(arguments, "volume-divisor", "1");
  std::from_chars_result end = std::from_chars(divisor.data(), divisor.data() + divisor.size(),
                                               settings.csv.volume_divisor);
  if (end.ec != std::errc() || end.ptr != divisor.data() + divisor.size() ||
      settings.csv.volume_divisor < 1) {
    return usage("--volume-divisor wants a whole number from 1 up, not " + quoted_text(divisor));
  }
  auto format = arguments.options.find("date-format");
  if (format != arguments.options.end()) {
    settings.csv.date_format = date_format_named(format->second);
    if (!settings.csv.date_format) {
      return usage("--date-format wants one of " + date_format_pictures() + ", not " +
                   quoted_text(format->second));
    }
  }
  settings.csv.adjusted = arguments.flags.count("adjusted") != 0;
  settings.csv.decimal_comma = arguments.flags.count("decimal-comma") != 0;
  if (arguments.flags.count("allow-future") == 0) settings.csv.latest_day = today_day();
  settings.allow_gap = arguments.flags.count("allow-gap") != 0;
  bool replace = arguments.flags.count("replace") != 0;
  bool replace_all = arguments.flags.count("replace-all") != 0;
  if (replace && replace_all) return usage("--replace and --replace-all exclude each other");
  settings.mode = replace_all ? WriteMode::replace_all : replace ? WriteMode::replace_days : WriteMode::merge;
  settings.add = arguments.flags.count("add") != 0;
  settings.fields.name = option_or(arguments, "name", "");
  settings.fields.type = option_or(arguments, "type", settings.fields.type);
  settings.fields.market = option_or(arguments, "market", "");
  settings.fields.group = option_or(arguments, "group", "");
  for (const char* name : {"name", "type", "market", "group"}) {
    if (arguments.options.count(name) && !settings.add) {
      return usage(std::string("--") + name + " goes with --add");
    }
  }
  settings.symbol = option_or(arguments, "symbol", "");
  if (arguments.options.count("symbol")) {
    std::string problem = ticker_problem(settings.symbol);
    if (!problem.empty()) return usage("--symbol: " + problem);
  }
  return true;
}

bool is_csv_name(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".csv";
}

Input file_input(const fs::path& path) {
  std::string ticker = path.stem().string();
  std::transform(ticker.begin(), ticker.end(), ticker.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return {path.string(), shown_text(path.string()), ticker};
}

// The inputs the command line names: files, the CSV files of folders, "-".
bool collect_inputs(const Arguments& arguments, const ImportSettings& settings, std::vector<Input>& inputs,
                    std::ostream& err) {
  for (size_t i = 1; i < arguments.positional.size(); ++i) {
    const std::string& name = arguments.positional[i];
    std::error_code failure;
    if (name == "-") {
      inputs.push_back({"-", "standard input", ""});
    } else if (fs::is_directory(name, failure)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(name, failure)) {
        if (entry.is_regular_file(failure) && is_csv_name(entry.path())) files.push_back(entry.path());
      }
      if (failure) {
        err << "zeldata import: cannot read the folder " << name << ": " << failure.message() << "\n";
        return false;
      }
      if (files.empty()) {
        err << "zeldata import: the folder " << name << " holds no .csv files\n";
        return false;
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) inputs.push_back(file_input(file));
    } else if (fs::is_regular_file(name, failure)) {
      inputs.push_back(file_input(name));
    } else {
      err << "zeldata import: cannot read " << name << ": no such file or folder";
      if (ticker_problem(name).empty()) err << " (a ticker goes with --symbol: --symbol " << name << ")";
      err << "\n";
      return false;
    }
  }
  if (std::count_if(inputs.begin(), inputs.end(), [](const Input& input) { return input.path == "-"; }) > 1) {
    err << "zeldata import: standard input (-) can be read once\n";
    return false;
  }
  if (!settings.symbol.empty() && inputs.size() != 1) {
    err << "zeldata import: --symbol names the security of one CSV file; with many, each file's name "
           "gives its ticker\n";
    return false;
  }
  if (!settings.fields.name.empty() && inputs.size() != 1) {
    err << "zeldata import: --name names one security; with many, --add takes each ticker as its name\n";
    return false;
  }
  return true;
}

// What happened to one security.
struct Outcome {
  bool written = false;  // a file was written (new, replaced or updated)
  bool created = false;  // the file is new
  bool listed = false;   // in the security list, before or by --add
  MergeCounts counts;
};

struct RunTotals {
  int files_failed = 0;
  int securities = 0;
  int created = 0;
  int updated = 0;
  int unchanged = 0;
  int failed = 0;
  int added_to_list = 0;
  std::vector<std::string> unlisted;
  std::vector<std::string> failed_written;  // failed after their price file was written
};

std::string plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string plural(int count, const char* word) {
  return plural(count, word, (std::string(word) + "s").c_str());
}

std::string securities(int count) { return plural(count, "security", "securities"); }

// Standard error as a run tells it: what is said while securities wait in
// the batch is held back, to be told after their outcomes, in turn.
class HeldText : public std::streambuf {
 public:
  explicit HeldText(std::ostream& out) : out_(out) {}
  void hold(bool on) { holding_ = on; }
  std::string take() { return std::exchange(held_, std::string()); }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    if (holding_) held_.append(text, static_cast<size_t>(size));
    else out_.write(text, size);
    return size;
  }

 private:
  std::ostream& out_;
  bool holding_ = false;
  std::string held_;
};

class Importer {
 public:
  Importer(const ImportSettings& settings, std::ostream& err)
      : settings_(settings), held_(err), told_(&held_), err_(told_) {
    if (settings_.listed) owners_.read_list();
  }

  // Puts in place what waits in the batch and tells its outcomes (a file
  // that another import made meanwhile waits again, merged into that one).
  void finish() {
    while (!pending_.empty()) commit();
  }

  void import_input(const Input& input, bool many) {
    PriceCsv csv;
    std::string error;
    bool read = false;
    if (input.path == "-") {
      read = read_price_csv(std::cin, settings_.csv, csv, error);
    } else {
      std::ifstream in(input.path, std::ios::binary);
      if (!in) error = "cannot be read";
      else read = read_price_csv(in, settings_.csv, csv, error);
    }
    if (read && csv.symbol_column && !settings_.symbol.empty()) {
      error = "the file names its tickers in a Symbol column; leave out --symbol";
      read = false;
    }
    if (read && !csv.symbol_column) read = name_security(input, csv, error);
    if (read && csv.securities.size() > 1 && !settings_.fields.name.empty()) {
      error = "--name names one security, the file holds " + std::to_string(csv.securities.size());
      read = false;
    }
    if (!read) {
      err_ << "zeldata import: " << input.shown << ": " << error << "; nothing written from it\n";
      ++totals_.files_failed;
      return;
    }
    if (csv.skipped_rows > 0) {
      err_ << "warning: " << input.shown << ": skipped " << plural(csv.skipped_rows, "row")
           << " with a missing value (line";
      for (size_t i = 0; i < csv.skipped_lines.size(); ++i) {
        err_ << (i == 0 ? csv.skipped_lines.size() == 1 ? " " : "s " : ", ") << csv.skipped_lines[i];
      }
      err_ << (csv.skipped_rows > static_cast<int>(csv.skipped_lines.size()) ? ", ...)\n" : ")\n");
    }
    for (const CsvSecurity& security : csv.securities) {
      if (security.days.empty()) {
        err_ << "warning: " << input.shown << ": no rows with values for " << security.symbol
             << "; nothing written for it\n";
        continue;
      }
      import_security(input, security, many || csv.securities.size() > 1);
    }
  }

  const RunTotals& totals() const { return totals_; }

 private:
  bool name_security(const Input& input, PriceCsv& csv, std::string& error) {
    std::string& ticker = csv.securities.front().symbol;
    ticker = settings_.symbol.empty() ? input.ticker : settings_.symbol;
    if (ticker.empty()) {
      error = "give --symbol for the prices on standard input (or a Symbol column)";
      return false;
    }
    std::string problem = ticker_problem(ticker);
    if (!problem.empty()) {
      error = "the " + problem + "; it comes from the file's name: rename the file or give --symbol";
      return false;
    }
    return true;
  }

  // A security whose price file waits in the batch (or that needs no
  // write), told in turn once the batch is in place.
  struct Pending {
    const Input* input = nullptr;
    CsvSecurity security;  // kept for a new file, merged instead when another import made it meanwhile
    bool many = false;
    Outcome outcome;
    bool to_add = false;
    SecurityRecord record{};  // what --add lists
    int file = -1;            // its place in the batch; -1: nothing to write
    int16_t first_day = 0, last_day = 0;
    std::string shown;        // the price file
    std::string told_before;  // what the run said before it, held back
  };

  void import_security(const Input& input, const CsvSecurity& security, bool many) {
    // Two securities of one price file in a run change it one after the other.
    if (pending_files_.count(price_file_key(security.symbol))) commit();
    ++totals_.securities;
    Pending entry;
    entry.input = &input;
    entry.many = many;
    std::string error;
    if (!write_security(security, entry, error)) {
      fail(entry, security.symbol, error);
      return;
    }
    if (entry.file >= 0 && entry.outcome.created) entry.security = security;
    entry.security.symbol = security.symbol;
    entry.told_before = held_.take();
    pending_files_.insert(price_file_key(security.symbol));
    pending_.push_back(std::move(entry));
    held_.hold(true);
    if (pending_.size() >= batch_files) commit();
  }

  void fail(const Pending& entry, const std::string& ticker, const std::string& error) {
    ++totals_.failed;
    if (entry.outcome.written) totals_.failed_written.push_back(ticker);
    err_ << "zeldata import: " << entry.input->shown << ": " << ticker << ": " << error << "\n";
  }

  // Puts the batch's files in place (durable together), lists what --add
  // adds as one change of the list, and tells each security's outcome in
  // the order of the run.
  void commit() {
    if (pending_.empty()) return;
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    pending_files_.clear();
    std::vector<FileBatch::Result> results = batch_.commit();
    std::vector<std::string> errors(pending.size());
    std::vector<bool> again(pending.size(), false);
    for (size_t i = 0; i < pending.size(); ++i) {
      Pending& entry = pending[i];
      if (entry.file < 0) continue;
      const FileBatch::Result& result = results[static_cast<size_t>(entry.file)];
      if (result.put == FileBatch::Put::exists) {
        again[i] = true;
      } else if (result.put == FileBatch::Put::failed) {
        errors[i] = result.error;
        entry.outcome.written = false;
      } else if (!result.error.empty()) {
        errors[i] = "the price file is in place, but " + result.error;
      }
    }
    list_additions(pending, errors, again);
    held_.hold(false);
    std::string told_after = held_.take();
    for (size_t i = 0; i < pending.size(); ++i) {
      const Pending& entry = pending[i];
      err_ << entry.told_before;
      if (again[i]) continue;
      if (!errors[i].empty()) {
        fail(entry, entry.security.symbol, errors[i]);
        continue;
      }
      const Outcome& outcome = entry.outcome;
      if (!outcome.listed) totals_.unlisted.push_back(entry.security.symbol);
      (outcome.created ? totals_.created : outcome.written ? totals_.updated : totals_.unchanged) += 1;
      report(entry);
    }
    err_ << told_after;
    // Another import made the file meanwhile: the days are merged into it.
    for (size_t i = 0; i < pending.size(); ++i) {
      if (!again[i]) continue;
      --totals_.securities;
      import_security(*pending[i].input, pending[i].security, pending[i].many);
    }
  }

  // The batch's securities that --add lists, stored as one change of the
  // list (one journal) once their price files are in place.
  void list_additions(std::vector<Pending>& pending, std::vector<std::string>& errors,
                      const std::vector<bool>& again) {
    std::vector<size_t> adding, stored;
    for (size_t i = 0; i < pending.size(); ++i)
      if (pending[i].to_add && errors[i].empty() && !again[i]) adding.push_back(i);
    if (adding.empty()) return;
    const std::string unlisted = "the price file is written, but the security is not listed: ";
    bool begun = keyed_begin_changes();
    for (size_t i : adding) {
      char key[security_key_size];
      std::snprintf(key, sizeof key, "%s", pending[i].security.symbol.c_str());
      if (begun && security_op("S", key, pending[i].record) >= 0) stored.push_back(i);
      else errors[i] = unlisted + refused_change_text();
    }
    if (begun && !keyed_end_changes()) {
      for (size_t i : stored) errors[i] = unlisted + refused_change_text();
      stored.clear();
    }
    for (size_t i : stored) {
      owners_.add(pending[i].security.symbol);
      pending[i].outcome.listed = true;
      ++totals_.added_to_list;
    }
  }

  // The record of `ticker` in the security list, or the one --add stores
  // (its first date is set once the history is known).
  bool security_record(const std::string& ticker, SecurityRecord& record, bool& listed, bool& to_add,
                       std::string& error) {
    char key[security_key_size];
    std::snprintf(key, sizeof key, "%s", ticker.c_str());
    listed = settings_.listed && security_op("G", key, record) == 1;
    to_add = !listed && settings_.add;
    if (!to_add) return true;
    SecurityFields fields = settings_.fields;
    if (fields.name.empty()) fields.name = ticker;
    return make_security_record(ticker, fields, record, error);
  }

  // Why the days of `security` cannot go into a file holding `held`: a
  // stretch of weekdays that would be stored empty, too long to be meant.
  std::string gap_problem(const CsvSecurity& security, const std::optional<HeldSpan>& held) {
    if (settings_.allow_gap) return "";
    std::optional<EmptyStretch> gap = far_gap(security.days, held);
    if (!gap) return "";
    auto row = [&](size_t index) { return "line " + std::to_string(security.lines[index]); };
    std::string text;
    if (gap->later_row) {
      text = row(*gap->later_row) + ": " + day_to_iso(gap->later) + " lies " +
             std::to_string(gap->weekdays) + " weekdays after " + day_to_iso(gap->earlier) +
             (gap->earlier_row ? " (" + row(*gap->earlier_row) + ")" : ", the last day of the price file");
    } else {
      text = row(*gap->earlier_row) + ": " + day_to_iso(gap->earlier) + " lies " +
             std::to_string(gap->weekdays) + " weekdays before " + day_to_iso(gap->later) +
             ", the first day of the price file";
    }
    return text + ": the weekdays between would be stored empty (more than " +
           std::to_string(max_empty_weekdays) +
           ", about a year); correct the date, or give --allow-gap to store them; nothing written";
  }

  // Merges the days of `security` into its price file, whose new contents
  // go to the batch under the file's lock; `entry` takes what is known.
  bool write_security(const CsvSecurity& security, Pending& entry, std::string& error) {
    Outcome& outcome = entry.outcome;
    const std::string& ticker = security.symbol;
    const std::vector<PricedDay>& days = security.days;
    std::string owner = owners_.other_owner(ticker);
    if (!owner.empty()) {
      error = shared_file_text(ticker, owner) + "; nothing written";
      return false;
    }
    char file_name[price_file_name_size];
    std::optional<std::string> path;
    if (price_file_name(data_file("").c_str(), ticker.c_str(), file_name)) path = host_path(file_name);
    if (!path) {
      error = "cannot name a price file";
      return false;
    }
    SecurityRecord record{};
    bool to_add = false;
    if (!security_record(ticker, record, outcome.listed, to_add, error)) {
      error += "; nothing written";
      return false;
    }
    PriceHeader header;
    std::snprintf(header.name, sizeof header.name, "%s",
                  outcome.listed || to_add ? record.name : ticker.c_str());
    header.first_day = days.front().day;
    header.last_day = days.back().day;
    std::array<uint8_t, block_size> fresh =
        price_header_block(ticker.c_str(), header, record.security_type, record.market);

    // The file changes under its exclusive lock, so two imports into one
    // file merge one after the other; a new file is put in place only where
    // no other import made one meanwhile (commit merges into that one). While
    // the batch holds locks, a lock is taken only when it is free: the batch
    // is put in place first, so two imports never wait for each other.
    HostFileLock lock;
    if (pending_.empty() || !lock.lock(*path, error, 0)) {
      commit();
      if (!lock.lock(*path, error)) {
        error += "; nothing written";
        return false;
      }
    }
    PriceFileContents contents;
    bool short_file = false;
    PriceFileRead old = PriceFileRead::missing;
    std::vector<uint8_t> bytes;
    if (lock.existed() && settings_.mode != WriteMode::replace_all) {
      old = lock.read(bytes, error) ? parse_price_file(bytes, *path, contents, short_file, error)
                                    : PriceFileRead::damaged;
    }
    if (old == PriceFileRead::damaged) {
      error = "cannot merge: " + error + "; --replace-all rewrites the file from the CSV";
      return false;
    }
    std::optional<HeldSpan> held;
    if (old != PriceFileRead::missing) held = HeldSpan{contents.first_day, contents.last_day};
    error = gap_problem(security, held);
    if (!error.empty()) return false;
    outcome.created = !lock.existed();
    if (old == PriceFileRead::missing) {
      contents.header = fresh;
      contents.first_day = header.first_day;
      contents.last_day = header.last_day;
      contents.days = days;
    } else {
      merge_days(contents, days, settings_.mode == WriteMode::replace_days, outcome.counts);
      // The fields this system writes come from the list; the rest of the old header stays.
      if (outcome.listed || to_add) {
        std::copy_n(fresh.begin(), price_last_day_offset + 2, contents.header.begin());
      }
    }
    bool changed = old == PriceFileRead::missing || short_file || outcome.counts.after ||
                   outcome.counts.before || outcome.counts.filled || outcome.counts.replaced;
    if (changed) {
      if (!add_price_file(batch_, std::move(lock), *path, contents, error)) return false;
      entry.file = static_cast<int>(batch_.size()) - 1;
    }
    outcome.written = changed;
    if (to_add) {
      std::snprintf(record.first_date, sizeof record.first_date, "%s",
                    day_to_text(contents.first_day));
    }
    entry.to_add = to_add;
    entry.record = record;
    entry.first_day = contents.first_day;
    entry.last_day = contents.last_day;
    entry.shown = *path;
    return true;
  }

  void report(const Pending& entry) {
    const std::string& ticker = entry.security.symbol;
    const Outcome& outcome = entry.outcome;
    const MergeCounts& c = outcome.counts;
    if (c.kept_different > 0) {
      err_ << "note: " << ticker << ": " << plural(c.kept_different, "day")
           << " the price file already held " << (c.kept_different == 1 ? "has" : "have")
           << " other values in the CSV; kept (--replace takes the CSV's)\n";
    }
    if (entry.many) return;
    const std::string& shown = entry.shown;
    int weekdays = weekday_index(entry.last_day) - weekday_index(entry.first_day) + 1;
    std::string span = std::to_string(weekdays) + " weekdays from " + day_to_iso(entry.first_day) +
                       " to " + day_to_iso(entry.last_day);
    if (!outcome.written) {
      err_ << shown << " is up to date: it already holds every day of the CSV (" << span << ")\n";
    } else if (outcome.created || settings_.mode == WriteMode::replace_all ||
               c.after + c.before + c.filled + c.replaced + c.kept == 0) {
      err_ << "wrote " << shown << ": " << span << "\n";
    } else {
      std::string changes;
      auto add = [&](int count, const std::string& text) {
        if (count > 0) changes += (changes.empty() ? "" : ", ") + plural(count, "day") + " " + text;
      };
      add(c.after, "added at the end");
      add(c.before, "added at the start");
      add(c.filled, "filled in");
      add(c.replaced, "replaced");
      add(c.kept, "already held kept");
      err_ << "updated " << shown << ": " << changes << "; now " << span << "\n";
    }
    if (!outcome.listed) {
      err_ << "note: " << ticker << " is not in the security list; the reports read only listed "
              "securities (--add lists it)\n";
    }
    if (entry.first_day == entry.last_day) {
      err_ << "note: a history of one day is not loaded by the reports (first day equals last day)\n";
    }
  }

  const ImportSettings& settings_;
  HeldText held_;
  std::ostream told_;
  std::ostream& err_;
  PriceFileOwners owners_;  // of the listed securities
  RunTotals totals_;
  FileBatch batch_;
  std::vector<Pending> pending_;         // in the order of the run
  std::set<std::string> pending_files_;  // their price files (price_file_key)
};

void write_summary(const RunTotals& totals, size_t inputs, std::ostream& err) {
  err << "imported " << securities(totals.securities - totals.failed) << " from "
      << plural(static_cast<int>(inputs) - totals.files_failed, "file") << ": " << totals.created << " new, "
      << totals.updated << " updated, " << totals.unchanged << " up to date";
  if (totals.added_to_list > 0) err << "; " << totals.added_to_list << " added to the security list";
  err << "\n";
  if (!totals.unlisted.empty()) {
    err << "note: " << securities(static_cast<int>(totals.unlisted.size()))
        << " not in the security list (";
    for (size_t i = 0; i < totals.unlisted.size() && i < 5; ++i) err << (i ? ", " : "") << totals.unlisted[i];
    err << (totals.unlisted.size() > 5 ? ", ...)" : ")")
        << "; the reports read only listed securities (--add lists them)\n";
  }
  if (totals.files_failed + totals.failed > 0) {
    std::string failed = totals.files_failed > 0 ? plural(totals.files_failed, "file") : "";
    if (totals.failed > 0) failed += (failed.empty() ? "" : " and ") + securities(totals.failed);
    err << "zeldata import: " << failed << " failed (above); nothing was written for "
        << (totals.files_failed + totals.failed == 1 ? "it" : "them");
    const std::vector<std::string>& written = totals.failed_written;
    for (size_t i = 0; i < written.size(); ++i)
      err << (i == 0 ? written.size() == 1 ? " but the price file of " : " but the price files of "
                     : i + 1 == written.size() ? " and " : ", ")
          << written[i];
    err << "\n";
  }
}

int run_import(const Arguments& arguments, std::ostream&, std::ostream& err) {
  ImportSettings settings;
  if (!parse_settings(arguments, settings, err)) return exit_usage;
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata import: " << error << "\n";
    return exit_failed;
  }
  std::vector<Input> inputs;
  if (!collect_inputs(arguments, settings, inputs, err)) return exit_failed;
  settings.listed = has_security_list();
  if (settings.add && !settings.listed) {
    err << "zeldata import: --add needs a security list in " << arguments.positional[0]
        << " (zeldata init makes one)\n";
    return exit_failed;
  }
  if (settings.listed && !open_list(ListUse::change, error)) {
    err << "zeldata import: " << error << "; nothing written\n";
    return exit_failed;
  }
  Importer importer(settings, err);
  {
    Progress progress(err, arguments.terminal);
    for (size_t i = 0; i < inputs.size(); ++i) {
      progress.update(static_cast<int>(i + 1), static_cast<int>(inputs.size()), inputs[i].shown);
      importer.import_input(inputs[i], inputs.size() > 1);
    }
    importer.finish();
  }
  if (settings.listed) close_security_list();
  const RunTotals& totals = importer.totals();
  bool many = inputs.size() > 1 || totals.securities > 1;
  if (many) write_summary(totals, inputs.size(), err);
  return totals.files_failed + totals.failed > 0 ? exit_failed : exit_done;
}

}  // namespace

const Command import_command{
    "import",
    "import DIR FILE|FOLDER|- ... [--symbol S] [--replace | --replace-all] [--add [--name N] "
    "[--type S] [--market M] [--group G]] [--date-format F] [--adjusted] [--decimal-comma] "
    "[--volume-divisor N] [--allow-future] [--allow-gap]",
    "Brings CSV price downloads into the price files of DIR. Each FILE holds one\n"
    "security, whose ticker is the file's name in capitals (ibm.csv is IBM), or,\n"
    "with a Symbol or Ticker column, many; a FOLDER stands for its .csv files;\n"
    "- reads standard input (with --symbol or a Symbol column).\n"
    "\n"
    "Columns are found by name, in any order and case: Date, High, Low, Close (or\n"
    "Close/Last, Last, Price) and Volume (or Vol.); others are ignored. Dates are\n"
    "YYYY-MM-DD, MM/DD/YYYY, DD/MM/YYYY, DD.MM.YYYY or YYYYMMDD, found from the\n"
    "file; rows may come in any order, weekdays only, each date once. Prices may\n"
    "carry a currency sign and thousands separators ($1,234.50) and run from 0 to\n"
    "32767.9999; volumes are whole shares (12.5M and 3K are read) and must fit 24\n"
    "bits (16777215) after division. Rows with an empty, null or N/A value are\n"
    "skipped with a warning; a byte-order mark is skipped; commas, semicolons or\n"
    "tabs separate the fields.\n"
    "\n"
    "An existing price file is updated: days after its last day (or before its\n"
    "first) are added, and days it already holds are kept. Weekdays without a row\n"
    "are stored empty. Any error names the file, the line and the column, and\n"
    "nothing is written for that file; the other files of the run go on. A file\n"
    "is written under a temporary name and renamed only when complete.\n"
    "\n"
    "Dates run from 1980-01-01 to today (the clock; ZEL_CLOCK when set). A row\n"
    "more than 260 weekdays (about a year) from every other day of the CSV and\n"
    "of the price file, before its first day or after its last, is refused:\n"
    "the weekdays between would be stored empty. A price that rounds to 0 (the\n"
    "file holds ten-thousandths: 0.00001) is refused.\n"
    "\n"
    "--symbol S          the ticker of the one FILE (instead of its name)\n"
    "--replace           take the CSV's values for days the file already holds\n"
    "--replace-all       rewrite each price file from the CSV alone\n"
    "--add               list a security that is not in the security list yet,\n"
    "                    named by --name (one security) or by its ticker, with\n"
    "                    --type (default S), --market and --group as for add\n"
    "--date-format F     the dates' form when the file cannot tell (03/04/2024 is\n"
    "                    MM/DD/YYYY or DD/MM/YYYY)\n"
    "--adjusted          take the close from Adj Close and scale the high and the\n"
    "                    low by the same factor\n"
    "--decimal-comma     numbers are written 1.234,50\n"
    "--volume-divisor N  divide every volume by N, rounded (default 1)\n"
    "--allow-future      take rows dated after today\n"
    "--allow-gap         take rows however far from the other days\n",
    {"volume-divisor", "date-format", "symbol", "name", "type", "market", "group"},
    {"replace", "replace-all", "add", "adjusted", "decimal-comma", "allow-future", "allow-gap"},
    2,
    run_import,
    true};
