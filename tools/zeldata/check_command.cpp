// check: everything that can lose a user's data without a word. Files left
// behind by a run cut short, the security list's index, what its records
// say about it and the records it reaches, and every security's price
// file. Each finding says what it means and what to run.
#include <dirent.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/history_findings.h"
#include "engine/price_file.h"
#include "engine/price_history.h"
#include "engine/security.h"
#include "files/blocks.h"
#include "files/change_journal.h"
#include "files/index_check.h"
#include "files/index_search.h"
#include "files/keyed_file.h"
#include "files/pair_check.h"
#include "lib/shown_text.h"
#include "platform/dos_files.h"
#include "platform/file_locks.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/price_file_owners.h"
#include "tools/zeldata/reserved_files.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/volume_scales_file.h"

namespace {

// A damaged header can hold a day number that has no date; day_to_iso then gives an empty text and
// the bare number is shown, as "day -5".
std::string day_text(int16_t day) {
  std::string iso = day_to_iso(day);
  return iso.empty() ? "day " + std::to_string(day) : iso;
}

// Zero takes the plural, so the closing line can read "0 problems".
std::string count_of(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Up to five items, then how many more.
template <class Item, class Text>
std::string some_of(const std::vector<Item>& items, Text text) {
  std::string list;
  // With seven items this lists the first five and the next line adds "and 2 more", so a badly
  // damaged list still gives one readable finding.
  for (size_t i = 0; i < items.size() && i < 5; ++i) list += (i ? ", " : "") + text(items[i]);
  if (items.size() > 5) list += " and " + std::to_string(items.size() - 5) + " more";
  return list;
}

// reserved_file gives null for an ordinary name, so the pointer is tested before left_behind is
// read.
bool is_leftover(const std::string& name) {
  const ReservedFile* reserved = reserved_file(name);
  return reserved && reserved->left_behind;
}

// Temporary files of an import or a rebuild cut short, and journals of
// pairs other than the security list (whose journal is looked at apart).
void find_leftovers(const std::string& folder, std::vector<std::string>& problems) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) names.push_back(entry->d_name);
  closedir(listing);
  // readdir gives names in no fixed order; sorting makes two runs over the same folder list their
  // findings alike.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Tests use the upper-case copy, so a journal is recognised in either case, while messages
    // show the name as it stands in the folder.
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // The length test keeps a file called just ".JNL" out, as no base name would be left to
    // report. SECLIST.JNL is left to run_check, which looks for it before opening the list.
    bool journal = upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".JNL") == 0 &&
                   upper != "SECLIST.JNL";
    if (journal) {
      problems.push_back(name + ": the journal of a change cut short of the keyed file " +
                         name.substr(0, name.size() - 4) +
                         "; the next program that opens it rolls it back");
    } else if (is_leftover(name)) {
      problems.push_back(
          name +
          ": a temporary file of an import or a rebuild that was cut short (or runs now); "
          "when no zeldata runs, delete it: what it held was never put in place");
    }
  }
}

// Why a price file dos_open did not open (`error`) is not read.
std::string unopened_problem(int16_t error, const char* name) {
  // Missing files are told apart from unreadable ones because the remedy differs: one has no data
  // to read, the other needs permission or a working disk.
  if (error == dos_file_not_found || error == dos_path_not_found) {
    return std::string("no price file ") + shown_path(name);
  }
  // DOS errors arrive as negative numbers, so the sign is turned for display: -4 is shown as "DOS
  // error 4".
  std::string reason =
      error == dos_access_denied ? "permission denied" : "DOS error " + std::to_string(-error);
  return "the price file " + shown_path(name) + " cannot be read (" + reason +
         "): the reports pass the security by; let the user who runs them read it";
}

// The problem of one security's price file, or the empty text.
std::string price_file_problem(const char* ticker) {
  // The tests run from the outside in and the first failure is returned: name, open, lock, header
  // block, day order, length, then date. Each relies on those before it, for instance the length
  // needed is worked out from days already known to be in order. Keep that order when adding a
  // test.
  char name[price_file_name_size];
  if (!price_file_name(data_file("").c_str(), ticker, name)) {
    return "the ticker cannot name a price file (it is never loaded)";
  }
  int16_t handle = dos_open(name, DosAccess::read_only);
  if (handle <= 0) return unopened_problem(handle, name);
  // A writer that holds the file past the wait may be changing it: what
  // could be read now is not what it will hold.
  if (!lock_file(handle, FileLock::shared, keyed_file.lock_wait)) {
    // The holder is looked up through the handle, so this has to come before dos_close.
    std::string holder = lock_holder_text(lock_holder(handle));
    dos_close(handle);
    return shown_path(name) + " is in use by " + holder +
           ", which is changing it; not checked: run check again when it is done";
  }
  // Blocks are numbered from 1, so block 1 is the header at the start of the file.
  uint8_t block[block_size] = {};
  int16_t read = read_block(handle, 1, block);
  // Seeking 0 bytes from the end returns the file's size. With the block and the size in memory,
  // the file can be closed at once and the remaining tests hold no lock that would keep a writer
  // waiting.
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  dos_close(handle);
  // A read can fail with a negative code as well as come up short; the message shows such a
  // failure as 0 bytes.
  if (read != block_size) {
    return "the header block of " + shown_path(name) + " cannot be read (" +
           std::to_string(read < 0 ? 0 : read) + " of 512 bytes)";
  }
  PriceHeader header;
  decode_price_header(block, header);
  // Equal days count as a problem too. Returning here also keeps day_record_place from being asked
  // for a last day that precedes the first.
  if (header.first_day >= header.last_day) {
    return "first day " + day_text(header.first_day) + " is not before last day " +
           day_text(header.last_day);
  }
  RecordPlace last = day_record_place(header.first_day, header.last_day);
  // The smallest size that still holds the whole last record. If that record starts at offset 100
  // of block 3, the file needs 2 * 512 + 100 bytes plus the record's own length.
  int32_t needed = (last.block - 1) * block_size + last.offset + day_record_size;
  const std::string import_again = "import the history again (zeldata import --replace-all)";
  // Tested before the whole-block rule because it is the graver finding: here days are missing. A
  // file needing 1100 bytes and holding 1300 passes this test and is caught by the next one, since
  // 1300 is no multiple of 512.
  if (size < needed) {
    return shown_path(name) + " ends before its last day " + day_text(header.last_day) +
           " (it holds " + std::to_string(size) + " of " + std::to_string(needed) +
           " bytes): the days past its end read as days without trading; " + import_again;
  }
  if (size % block_size != 0) {
    return shown_path(name) + " is cut short: its " + std::to_string(size) +
           " bytes are not a whole number of 512-byte blocks (a copy that stopped early?); its "
           "days are read as they are, but the file is not as its writer left it; " +
           import_again;
  }
  // A last day equal to today passes; only later days are reported.
  if (header.last_day > today_day()) {
    return "last day " + day_text(header.last_day) + " of " + shown_path(name) + " lies after today (" +
           day_text(today_day()) +
           "): a wrong date was imported, and the reports would analyse days to come; import the "
           "history again without it (zeldata import --replace-all)";
  }
  // The empty text is the sign for "no problem" that run_check tests for.
  return "";
}

// A finding may name keys and names a damaged list holds.
void print_problems(const std::vector<std::string>& problems, std::ostream& out) {
  // shown_text is applied here, once for each finding, so the functions that build findings can
  // insert keys and names as they were read.
  for (const std::string& problem : problems) out << shown_text(problem) << "\n";
}

// Short and stale rated securities: notes, not problems, so that a new
// listing or a late download does not fail `check &&` in a scheduled run.
// The windows are loaded for today, with the installation's holidays when
// there is one, as the reports would load them.
std::vector<std::string> history_notes() {
  // The holidays and analysis_date are shared state, set before find_history_findings so that the
  // windows it loads follow them. The date is kept at 1 or above.
  load_installation_holidays();
  analysis_date = std::max<int16_t>(today_day(), 1);
  HistoryFindings findings = find_history_findings();
  std::vector<std::string> notes;
  // A ticker whose price file is a file of the system's own is a problem
  // already (above); its "history" is no security's.
  auto reserved = [](const std::string& ticker) { return !reserved_price_file_text(ticker).empty(); };
  // These tickers are skipped here and again in the next loop, so a reserved name gives its one
  // problem and no notes about a history that does not exist.
  for (const std::string& ticker : findings.short_histories) {
    if (reserved(ticker)) continue;
    notes.push_back(ticker + ": note: a short history: the window of its latest day is not full (the "
                    "rules look at " + std::to_string(PriceWindow::slots) +
                    " trading days), so its ratings rest on days without prices; import more of its "
                    "history");
  }
  // Staleness is measured against the latest day among the rated securities, not against today, so
  // a folder whose securities all stop on the same day gives no such note.
  for (const StaleSecurity& stale : findings.stale) {
    if (reserved(stale.ticker)) continue;
    notes.push_back(stale.ticker + ": note: out of date: its last day " + day_text(stale.last_day) +
                    " is " + count_of(stale.trading_days_behind, "trading day", "trading days") +
                    " before " + day_text(findings.latest_day) +
                    ", the latest of the rated securities, and the reports rate it on that day; "
                    "import its new days");
  }
  return notes;
}

// Whether the ticker's price file holds a volume on any day.
bool holds_volumes(const char* ticker) {
  // Each failure on the way gives false, meaning "no volumes seen". run_check calls this only
  // after price_file_problem has found nothing to report.
  char name[price_file_name_size];
  if (!price_file_name(data_file("").c_str(), ticker, name)) return false;
  std::optional<std::string> path = host_path(name);
  PriceFileContents contents;
  bool short_file = false;
  std::string error;
  if (!path || read_price_file(*path, contents, short_file, error) != PriceFileRead::read) return false;
  // Only records that hold prices count, so a volume in a day without them does not ask for a
  // scale. The search stops at the first match.
  return std::any_of(contents.days.begin(), contents.days.end(), [](const PricedDay& day) {
    return holds_prices(day.record) && day.record.volume > 0;
  });
}

// Builds one finding for all the tickers together, with the wording switched between one and
// several. The caller must pass at least one ticker, or the sentence has no subject.
std::string unscaled_text(const std::vector<std::string>& tickers, const std::string& folder) {
  return some_of(tickers, [](const std::string& t) { return t; }) +
         (tickers.size() == 1 ? ": its price file holds" : ": their price files hold") +
         " volumes, but no volume scale is kept for " + (tickers.size() == 1 ? "it" : "them") + " in " +
         volume_scales_name +
         " (files written by another program, or before zeldata kept scales); the reports and show read "
         "those volumes as shares. The next import of " +
         (tickers.size() == 1 ? "it" : "each") + " into " + folder +
         " keeps scale 1, or, with --volume-divisor N, takes the file's volumes as divided by N and keeps N";
}

// Only the text of a command for the user to run; check itself never rebuilds the index.
std::string rebuild_hint(const std::string& folder) { return "zeldata rebuild " + folder; }

// Shared by run_check, for an index file that is missing, and check_list_records, for one that is
// empty, without its header or listing nothing, so all of these read alike.
std::string lost_index(const std::string& state, int records, const std::string& folder) {
  return "SECLIST.IDX: " + state + ", but SECLIST.DAT holds " +
         count_of(records, "record", "records") + ": the index is lost; " + rebuild_hint(folder) +
         " makes a new index from the records";
}

// What the records say about the index; true when they say it is lost.
bool check_list_records(const std::string& folder, std::vector<std::string>& problems) {
  RecordFindings found = check_records(keyed_file, security_record_length);
  // Records with data are required, because a new list with no securities also has an index that
  // lists nothing, and that is no loss.
  if (found.holding_data > 0 && (!found.signed_header || found.indexed == 0)) {
    problems.push_back(lost_index(
        found.signed_header ? "the index lists no security" : "empty or without its header",
        found.holding_data, folder));
    // True tells run_check to leave out the structure test and the walk through the records, which
    // would only describe the same loss again.
    return true;
  }
  // Here the index works but misses some records, so the findings are added and the function goes
  // on to return false: the structure is still worth testing.
  if (!found.lost.empty()) {
    problems.push_back(
        "SECLIST.DAT: " + count_of(found.lost.size(), "record", "records") + " (" +
        some_of(found.lost, [](int16_t r) { return "record " + std::to_string(r); }) +
        (found.lost.size() == 1 ? ") holds" : ") hold") +
        " a security that the index does not reach: the index lost " +
        (found.lost.size() == 1 ? "it" : "them") + "; " + rebuild_hint(folder) +
        " makes a new index from the records");
  }
  // The opposite case: the index names records that the data file is too short to hold. A rebuild
  // cannot bring these back, as it works from the records alone, hence the advice to restore a
  // copy first.
  if (!found.past_end.empty()) {
    problems.push_back(
        "SECLIST.IDX: " + count_of(found.past_end.size(), "security's", "securities'") +
        " records (" +
        some_of(found.past_end,
                [](const IndexedRecord& e) {
                  return e.key + " at record " + std::to_string(e.record);
                }) +
        ") lie past the end of SECLIST.DAT (" + count_of(found.data_records, "record", "records") +
        "): they are lost; restore SECLIST.DAT from a copy, or " + rebuild_hint(folder) +
        " keeps only the securities the records hold");
  }
  return false;
}

// The records the index reaches that are no security's: damaged (a block
// zeroed or overwritten) or holding another ticker than the key that
// reaches them. Records past the end of the file are named apart.
void check_reached_records(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<uint8_t> data = read_data_file(keyed_file);
  // The division drops an incomplete record at the end of the file, so the walk below never reads
  // past the buffer.
  size_t records = data.size() / security_record_length;
  IndexEntry entry;
  for (int16_t more = index_first(keyed_file, 0, entry); more; more = index_next(keyed_file, entry)) {
    // This guards the pointer arithmetic below: record 0, a negative number or one past the end
    // would point outside data.
    if (entry.record < 1 || static_cast<size_t>(entry.record) > records) continue;
    // Records are numbered from 1, so record 3 starts at 2 * security_record_length.
    const uint8_t* record =
        data.data() + static_cast<size_t>(entry.record - 1) * security_record_length;
    std::string key = entry.key;
    std::string place = key + ": its record " + std::to_string(entry.record) + " in SECLIST.DAT ";
    std::string damage = security_record_damage(record);
    // The test for an all-zero record comes first and replaces whatever damage text was found, so
    // a zeroed block is called empty and not described field by field.
    if (!record_holds_data(record, security_record_length)) damage = "is empty (all zero)";
    else if (!damage.empty()) damage = "is damaged: " + damage;
    std::string symbol = security_record_key(record, security_record_length);
    // The ticker is compared only when the record is otherwise sound; in a damaged one a differing
    // symbol would be a second report of the same damage.
    if (damage.empty() && symbol != key) {
      problems.push_back(place + "holds the ticker " + symbol +
                         ", not its key: the index or the record is damaged; restore SECLIST.DAT "
                         "and SECLIST.IDX from a copy, or " +
                         rebuild_hint(folder) + " indexes the record under " + symbol);
    } else if (!damage.empty()) {
      // Unlike the case above, no rebuild is offered: the record itself is bad, so its contents
      // must come from a copy or be entered again.
      problems.push_back(place + damage +
                         ": restore SECLIST.DAT from a copy, or store the security again "
                         "(zeldata add " +
                         folder + " " + key + " NAME ...)");
    }
  }
}

// Runs the checks from the folder inwards: stray files, the list's files, the index, then each
// security's price file. Findings collect in problems and are printed together, also on the early
// returns once the folder is in use. The caller must have made sure that there is a positional
// argument, as the first is read without a test.
int run_check(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::string& folder = arguments.positional[0];
  // data_file and the list functions used below work on the folder chosen here, so this has to
  // succeed before any of them is called.
  if (!use_data_folder(folder, error)) {
    err << "zeldata check: " << error << "\n";
    return exit_failed;
  }
  std::vector<std::string> problems;
  find_leftovers(folder, problems);
  // Asked before open_list, because opening can roll the change back and the journal would then be
  // gone. The finding is added only after the list has opened.
  bool journal = journal_exists(security_list_base_name().c_str());
  int records = 0;
  // The records are counted from the raw bytes because without an index the list may not open at
  // all, and the count is what tells a lost index from a folder that never had a list.
  if (data_file_exists("SECLIST.DAT")) {
    std::optional<std::string> path = host_path(data_file("SECLIST.DAT"));
    std::vector<uint8_t> bytes;
    if (path && read_host_file(*path, bytes, error)) {
      // A partial record at the end is not counted; each whole one adds 1 when it holds data and 0
      // when it does not.
      for (size_t at = 0; at + security_record_length <= bytes.size(); at += security_record_length)
        records += record_holds_data(bytes.data() + at, security_record_length);
    }
  }
  // Placed before the has_security_list test, which returns early: otherwise a folder that lost
  // its index could be reported as having no list, with no word about the records still there.
  if (!data_file_exists("SECLIST.IDX") && records > 0)
    problems.push_back(lost_index("missing", records, folder));
  if (!has_security_list()) {
    print_problems(problems, out);
    // Without a list the exit status is a failure either way. The "no security list" message
    // appears only when there is nothing more exact to say.
    if (problems.empty()) {
      err << "zeldata check: no security list in " << folder << "\n";
      return exit_failed;
    }
    err << "0 securities, " << count_of(problems.size(), "problem", "problems") << "\n";
    return exit_failed;
  }
  // Opening the list rolls back a change cut short, where the files can be written.
  if (!open_list(ListUse::read, error)) {
    // Findings gathered so far, such as leftover files, are still printed when the list cannot be
    // opened.
    print_problems(problems, out);
    err << "zeldata check: " << error << "\n";
    return exit_failed;
  }
  if (journal) {
    problems.push_back(
        "SECLIST.JNL: a change of the security list was cut short; it is rolled back now, "
        "and the list is as it was before that change (an add or remove that was under way "
        "did not happen)");
  }
  // A lost index is one finding, not also its missing header.
  if (!check_list_records(folder, problems)) {
    std::vector<std::string> structure = check_index_file(data_file("SECLIST.IDX").c_str());
    for (const std::string& problem : structure)
      problems.push_back("SECLIST.IDX: " + problem + " (" + rebuild_hint(folder) +
                         " makes a new index from the records)");
    // The walk follows the index from entry to entry, so it is made only when the structure test
    // found nothing; in a broken index its results would mean little.
    if (structure.empty()) check_reached_records(folder, problems);
  }
  VolumeScaleEntries scales;
  std::string scales_error;
  bool scales_read = read_volume_scales(scales, scales_error);
  // An unreadable scales file is one problem among the others; the price files are still checked.
  if (!scales_read) problems.push_back(scales_error);
  std::vector<std::string> unscaled;
  int securities = 0;
  PriceFileOwners owners;
  char key[security_key_size] = "";
  SecurityRecord record{};
  // "F" starts the walk and "N" continues it, both filling key and record. The body must leave key
  // unchanged, and a result of 0 or below ends the loop.
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    // Counted before any test, so the closing line includes securities with reserved tickers or
    // bad price files.
    ++securities;
    std::string reserved = reserved_price_file_text(key);
    if (!reserved.empty()) {
      // Its price file is the system's own: nothing to read as prices.
      problems.push_back(std::string(key) + ": " + reserved +
                         "; an import under this ticker would overwrite it: take the security "
                         "out (zeldata remove " +
                         folder + " " + key + ", without --prices) and add it under another ticker");
      // Skipping the rest also keeps this ticker out of owners, so it takes no part in the finding
      // about shared price files.
      continue;
    }
    owners.add(key);
    // A missing scale is looked for only when the price file has no problem of its own. The tests
    // go from cheap to costly: holds_volumes, which reads the whole file, comes last. A folder
    // that keeps no scales at all gives no such finding.
    std::string problem = price_file_problem(key);
    if (!problem.empty()) problems.push_back(std::string(key) + ": " + problem);
    else if (!scales.empty() && !find_volume_scale(scales, key) && holds_volumes(key)) unscaled.push_back(key);
  }
  // Called before close_security_list, so the list is still open while the histories are examined.
  std::vector<std::string> notes = history_notes();
  close_security_list();
  if (!unscaled.empty()) problems.push_back(unscaled_text(unscaled, folder));
  // Each group holds tickers that lead to the same file, so the key of its first ticker names the
  // file for all of them.
  for (const std::vector<std::string>& tickers : owners.shared_files()) {
    std::string names = some_of(tickers, [](const std::string& t) { return t; });
    problems.push_back(
        names + ": these securities share one price file, " + price_file_key(tickers[0]) +
        ", so each reads the other's prices and an import into one replaces the other's; "
        "remove all but one (zeldata remove " +
        folder +
        " SYMBOL) and add the others "
        "under tickers of their own");
  }
  // Problems and notes go to standard output and the closing count to the error stream, so the
  // findings can be piped or saved without the summary.
  print_problems(problems, out);
  for (const std::string& note : notes) out << note << "\n";
  err << securities << " securities, " << count_of(problems.size(), "problem", "problems")
      << (notes.empty() ? "" : ", " + count_of(notes.size(), "note", "notes")) << "\n";
  // Notes do not count here: three notes and no problem still end with exit_done.
  return problems.empty() ? exit_done : exit_failed;
}

}  // namespace

// The help text describes what run_check and its helpers test, so a check added or dropped there
// needs the same change here.
const Command check_command{
    "check",
    "check DIR",
    "Checks the data folder DIR for everything that loses data without a word and\n"
    "lists each problem on standard output with what it means and what to run;\n"
    "exits with 1 when there is any. It looks at:\n"
    "  files left behind by a run that was cut short (temporary files, journals);\n"
    "  a change of the security list that was cut short (rolled back here when\n"
    "    the files can be written);\n"
    "  the structure of the index (SECLIST.IDX), an index that is missing, empty\n"
    "    or without its header beside records, records the index does not reach,\n"
    "    and index entries past the end of SECLIST.DAT;\n"
    "  every record the index reaches: empty (zeroed), a symbol field empty, not\n"
    "    its key or with bytes no ticker holds, a type or status that is not an\n"
    "    upper-case letter or blank, a first date neither blank nor MM/DD/YY\n"
    "    (bytes changed inside a name or a price cannot be told from data);\n"
    "  securities whose ticker's price file would be a file of the system's own\n"
    "    (SECLIST, REBUILD, OLDLIST);\n"
    "  every security's price file: present and readable, header readable, first\n"
    "    day before last day, not shorter than its header says, last day not after\n"
    "    today;\n"
    "  VOLSCALE.ZEL readable, and a volume scale kept for every price file that\n"
    "    holds volumes when it keeps any;\n"
    "  securities whose tickers lead to one price file.\n"
    "Notes, which leave the exit status as it is: rated securities with a short\n"
    "history (the window of the latest day is not full) and rated securities\n"
    "whose last day lies before the latest last day of the others (out of date).\n"
    "Nothing else is written.\n",
    {},
    {},
    1,
    run_check};
