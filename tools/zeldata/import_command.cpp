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
#include <string>
#include <system_error>
#include <vector>

#include "engine/price_file.h"
#include "engine/security.h"
#include "engine/trading_days.h"
#include "lib/dates.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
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

// --strip-suffix and --symbol. A suffix begins with a dot, so that no
// ticker loses letters of its own to it.
bool parse_ticker_settings(const Arguments& arguments, ImportSettings& settings, std::string& fault) {
  auto suffix = arguments.options.find("strip-suffix");
  if (suffix != arguments.options.end()) {
    settings.csv.strip_suffix = suffix->second;
    if (suffix->second.size() < 2 || suffix->second[0] != '.') {
      fault = "--strip-suffix wants an exchange suffix that begins with a dot, such as .US, not \"" +
              suffix->second + "\"";
      return false;
    }
  }
  settings.symbol = option_or(arguments, "symbol", "");
  if (arguments.options.count("symbol")) {
    std::string problem = given_ticker_problem(without_suffix(settings.symbol, settings.csv.strip_suffix));
    if (!problem.empty()) {
      fault = "--symbol: " + problem;
      return false;
    }
  }
  return true;
}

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
    return usage("--volume-divisor wants a whole number from 1 up, not \"" + divisor + "\"");
  }
  auto format = arguments.options.find("date-format");
  if (format != arguments.options.end()) {
    settings.csv.date_format = date_format_named(format->second);
    if (!settings.csv.date_format) {
      return usage("--date-format wants one of " + date_format_pictures() + ", not \"" +
                   format->second + "\"");
    }
  }
  settings.csv.adjusted = arguments.flags.count("adjusted") != 0;
  settings.csv.decimal_comma = arguments.flags.count("decimal-comma") != 0;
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
  std::string fault;
  if (!parse_ticker_settings(arguments, settings, fault)) return usage(fault);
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
  return {path.string(), path.string(), ticker};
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
      if (given_ticker_problem(name).empty())
        err << " (a ticker goes with --symbol: --symbol " << name << ")";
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

class Importer {
 public:
  Importer(const ImportSettings& settings, std::ostream& err) : settings_(settings), err_(err) {
    if (settings_.listed) owners_.read_list();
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
    if (symbol_given_twice(input, csv)) return;
    if (read && !csv.symbol_column) read = name_security(input, csv, error);
    if (read && csv.securities.size() > 1 && !settings_.fields.name.empty()) {
      error = "--name names one security, the file holds " + std::to_string(csv.securities.size());
      read = false;
    }
    if (!read) {
      report_fault(input, csv, error);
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
    std::vector<const CsvSecurity*> dotted;  // imported, with a dash for a dot
    for (const CsvSecurity& security : csv.securities) {
      if (security.days.empty()) {
        err_ << "warning: " << input.shown << ": no rows with values for " << security.symbol
             << "; nothing written for it\n";
        continue;
      }
      if (import_security(input, security, many || csv.securities.size() > 1) &&
          security.written != security.symbol)
        dotted.push_back(&security);
    }
    note_stored_tickers(input, csv, dotted);
  }

  const RunTotals& totals() const { return totals_; }
  // --symbol was given for a file with a ticker column.
  bool usage_fault() const { return usage_fault_; }

 private:
  bool name_security(const Input& input, PriceCsv& csv, std::string& error) {
    CsvSecurity& security = csv.securities.front();
    security.written = without_suffix(settings_.symbol.empty() ? input.ticker : settings_.symbol,
                                      settings_.csv.strip_suffix);
    if (security.written.empty()) {
      error = "give --symbol for the prices on standard input (or a Symbol column)";
      return false;
    }
    std::string problem = given_ticker_problem(security.written);
    if (!problem.empty()) {
      error = "the " + problem + "; it comes from the file's name: rename the file or give --symbol";
      return false;
    }
    security.symbol = stored_ticker(security.written);
    return true;
  }

  // --symbol given for a file whose header has a ticker column, whether or
  // not its rows read: the command line is at fault, named as such.
  bool symbol_given_twice(const Input& input, const PriceCsv& csv) {
    if (!csv.symbol_column || settings_.symbol.empty()) return false;
    err_ << "zeldata import: " << input.shown << ": --symbol " << settings_.symbol << " and the file's "
         << csv.symbol_column_name << " column both name the tickers; leave out --symbol (the column "
         << "names each row's security); nothing written from it\n";
    ++totals_.files_failed;
    usage_fault_ = true;
    return true;
  }

  // A file's fault, or each of its bad rows (up to bad_rows_shown) and how
  // many there are.
  void report_fault(const Input& input, const PriceCsv& csv, const std::string& error) {
    if (csv.bad_row_count <= 1) {
      err_ << "zeldata import: " << input.shown << ": " << error << "; nothing written from it\n";
      return;
    }
    for (const std::string& fault : csv.bad_rows)
      err_ << "zeldata import: " << input.shown << ": " << fault << "\n";
    int more = csv.bad_row_count - static_cast<int>(csv.bad_rows.size());
    err_ << "zeldata import: " << input.shown << ": " << csv.bad_row_count << " bad rows"
         << (more > 0 ? ", the first " + std::to_string(csv.bad_rows.size()) + " above and " +
                            std::to_string(more) + " more"
                      : " (above)")
         << "; nothing written from it\n";
  }

  // The `dotted` securities of the file, stored with a dash for a dot; when
  // all tickers of the file end in one dotted suffix, how to drop it.
  void note_stored_tickers(const Input& input, const PriceCsv& csv,
                           const std::vector<const CsvSecurity*>& dotted) {
    if (dotted.empty()) return;
    if (dotted.size() == 1 && csv.securities.size() == 1) {
      err_ << "note: " << stored_ticker_note(dotted.front()->written) << "\n";
      return;
    }
    err_ << "note: " << input.shown << ": " << plural(static_cast<int>(dotted.size()), "ticker")
         << " stored with a dash for each dot (a price file's name holds no dot): ";
    for (size_t i = 0; i < dotted.size() && i < 5; ++i) {
      err_ << (i ? ", " : "") << dotted[i]->written << " as " << dotted[i]->symbol;
    }
    err_ << (dotted.size() > 5 ? ", ..." : "");
    std::string suffix = common_suffix(csv);
    if (!suffix.empty()) err_ << "; --strip-suffix " << suffix << " drops the exchange suffix";
    err_ << "\n";
  }

  // The dotted ending of two letters or more (".US") every ticker of the
  // file has, or the empty text: one letter is a share class (BRK.B).
  static std::string common_suffix(const PriceCsv& csv) {
    const std::string& first = csv.securities.front().written;
    size_t dot = first.rfind('.');
    if (dot == std::string::npos || dot == 0 || first.size() - dot < 3) return "";
    std::string suffix = first.substr(dot);
    for (const CsvSecurity& security : csv.securities) {
      if (without_suffix(security.written, suffix) == security.written) return "";
    }
    return suffix;
  }

  // false when the security failed.
  bool import_security(const Input& input, const CsvSecurity& security, bool many) {
    ++totals_.securities;
    const std::string& ticker = security.symbol;
    std::string error;
    Outcome outcome;
    if (!write_security(ticker, security.days, outcome, error)) {
      ++totals_.failed;
      if (outcome.written) totals_.failed_written.push_back(ticker);
      err_ << "zeldata import: " << input.shown << ": " << ticker << ": " << error << "\n";
      return false;
    }
    if (!outcome.listed) totals_.unlisted.push_back(ticker);
    (outcome.created ? totals_.created : outcome.written ? totals_.updated : totals_.unchanged) += 1;
    report(ticker, outcome, many);
    return true;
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

  bool write_security(const std::string& ticker, const std::vector<PricedDay>& days,
                      Outcome& outcome, std::string& error) {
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
    // no other import made one meanwhile, and is else merged into that one.
    HostFileLock lock;
    PriceFileContents contents;
    for (;;) {
      if (!lock.lock(*path, error)) {
        error += "; nothing written";
        return false;
      }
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
      outcome.created = !lock.existed();
      outcome.counts = MergeCounts{};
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
      if (changed && outcome.created) {
        NewFile made = create_price_file(*path, contents, error);
        if (made == NewFile::exists) continue;
        if (made == NewFile::failed) return false;
      } else if (changed && !write_price_file(*path, contents, error)) {
        return false;
      }
      outcome.written = changed;
      break;
    }
    if (to_add) {
      std::snprintf(record.first_date, sizeof record.first_date, "%s",
                    day_to_text(contents.first_day));
      char key[security_key_size];
      std::snprintf(key, sizeof key, "%s", ticker.c_str());
      if (security_op("S", key, record) < 0) {
        error =
            "the price file is written, but the security is not listed: " + refused_change_text();
        return false;
      }
      owners_.add(ticker);
      outcome.listed = true;
      ++totals_.added_to_list;
    }
    first_day_ = contents.first_day;
    last_day_ = contents.last_day;
    shown_ = *path;
    return true;
  }

  void report(const std::string& ticker, const Outcome& outcome, bool many) {
    const MergeCounts& c = outcome.counts;
    if (c.kept_different > 0) {
      err_ << "note: " << ticker << ": " << plural(c.kept_different, "day")
           << " the price file already held " << (c.kept_different == 1 ? "has" : "have")
           << " other values in the CSV; kept (--replace takes the CSV's)\n";
    }
    if (many) return;
    int weekdays = weekday_index(last_day_) - weekday_index(first_day_) + 1;
    std::string span = std::to_string(weekdays) + " weekdays from " + day_to_iso(first_day_) + " to " +
                       day_to_iso(last_day_);
    if (!outcome.written) {
      err_ << shown_ << " is up to date: it already holds every day of the CSV (" << span << ")\n";
    } else if (outcome.created || settings_.mode == WriteMode::replace_all ||
               c.after + c.before + c.filled + c.replaced + c.kept == 0) {
      err_ << "wrote " << shown_ << ": " << span << "\n";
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
      err_ << "updated " << shown_ << ": " << changes << "; now " << span << "\n";
    }
    if (!outcome.listed) {
      err_ << "note: " << ticker << " is not in the security list; the reports read only listed "
              "securities (--add lists it)\n";
    }
    if (first_day_ == last_day_) {
      err_ << "note: a history of one day is not loaded by the reports (first day equals last day)\n";
    }
  }

  const ImportSettings& settings_;
  std::ostream& err_;
  PriceFileOwners owners_;  // of the listed securities
  RunTotals totals_;
  bool usage_fault_ = false;
  int16_t first_day_ = 0, last_day_ = 0;
  std::string shown_;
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
  }
  if (settings.listed) close_security_list();
  const RunTotals& totals = importer.totals();
  bool many = inputs.size() > 1 || totals.securities > 1;
  if (many) write_summary(totals, inputs.size(), err);
  if (importer.usage_fault()) return exit_usage;
  return totals.files_failed + totals.failed > 0 ? exit_failed : exit_done;
}

}  // namespace

const Command import_command{
    "import",
    "import DIR FILE|FOLDER|- ... [--symbol S] [--strip-suffix SUFFIX] [--replace | --replace-all] "
    "[--add [--name N] "
    "[--type S] [--market M] [--group G]] [--date-format F] [--adjusted] [--decimal-comma] "
    "[--volume-divisor N]",
    "Brings CSV price downloads into the price files of DIR. Each FILE holds one\n"
    "security, whose ticker is the file's name in capitals (ibm.csv is IBM), or,\n"
    "with a Symbol or Ticker column (<TICKER> in Stooq's files), many; a FOLDER\n"
    "stands for its .csv files; - reads standard input (with --symbol or a Symbol\n"
    "column). A dot in a ticker is stored as a dash (BRK.B as BRK-B, with a note);\n"
    "either form names the security in every command.\n"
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
    "are stored empty. Any error names the file, the line and the column (every\n"
    "bad row, up to 20 and a count of the rest), and nothing is written for that\n"
    "file; the other files of the run go on. A file is written under a temporary\n"
    "name and renamed only when complete.\n"
    "\n"
    "--symbol S          the ticker of the one FILE (instead of its name); refused\n"
    "                    for a file with a ticker column\n"
    "--strip-suffix SUFFIX\n"
    "                    drop an exchange suffix such as .US from each ticker\n"
    "                    that ends with it (any case): KO.US is KO\n"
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
    "--volume-divisor N  divide every volume by N, rounded (default 1)\n",
    {"volume-divisor", "date-format", "symbol", "strip-suffix", "name", "type", "market", "group"},
    {"replace", "replace-all", "add", "adjusted", "decimal-comma"},
    2,
    run_import,
    true};
