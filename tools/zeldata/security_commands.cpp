// init, add, remove and list: the security list of a data folder.
#include <cstdio>
#include <string>

#include "engine/price_file.h"
#include "engine/security.h"
#include "files/keyed_file.h"
#include "files/pair_check.h"
#include "lib/shown_text.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/cp437_text.h"
#include "tools/zeldata/csv_text.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/price_file_owners.h"
#include "tools/zeldata/reserved_files.h"
#include "tools/zeldata/security_fields.h"
#include "tools/zeldata/volume_scales_file.h"

namespace {

int run_init(const Arguments& arguments, std::ostream&, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata init: " << error << "\n";
    return exit_failed;
  }
  // Either file alone is enough to refuse: a lone SECLIST.DAT may still hold records, so the pair
  // is not made anew around it.
  if (data_file_exists("SECLIST.DAT") || data_file_exists("SECLIST.IDX")) {
    err << "zeldata init: " << arguments.positional[0] << " already holds a security list\n";
    return exit_failed;
  }
  // No other step here writes: opening the list for change makes its files, and closing it at once
  // leaves it without records.
  if (!open_list(ListUse::change, error)) {
    err << "zeldata init: " << error << "\n";
    return exit_failed;
  }
  close_security_list();
  err << "created an empty security list in " << arguments.positional[0] << "\n";
  return exit_done;
}

// The folder in use holds a security list; else a message naming `command`.
bool need_security_list(const Arguments& arguments, const char* command, std::ostream& err) {
  std::string error;
  // This also puts the folder in use, which the commands rely on afterwards: open_list takes no
  // folder and data_file gets only a file name.
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata " << command << ": " << error << "\n";
    return false;
  }
  if (has_security_list()) return true;
  err << "zeldata " << command << ": no security list in " << arguments.positional[0]
      << " (zeldata init makes one)\n";
  return false;
}

// Works in two stages. Texts are converted and checked into a record with the list still closed,
// so a bad field never opens it. Then the owner check and the store run between
// keyed_begin_changes and keyed_end_changes, and each way out after open_list has succeeded closes
// the list first.
int run_add(const Arguments& arguments, std::ostream&, std::ostream& err) {
  if (!need_security_list(arguments, "add", err)) return exit_failed;
  const std::string symbol = stored_ticker(arguments.positional[1]);
  SecurityFields fields;
  fields.name = arguments.positional[2];
  fields.type = option_or(arguments, "type", fields.type);
  fields.market = option_or(arguments, "market", "");
  fields.group = option_or(arguments, "group", "");
  fields.op = option_or(arguments, "op", "");
  fields.status = option_or(arguments, "status", fields.status);
  fields.first_date = option_or(arguments, "first-date", "");
  SecurityRecord record;
  std::string error = given_ticker_problem(arguments.positional[1]);
  // A problem with the ticker as typed is told first and keeps make_security_record from running,
  // which would overwrite the error with one that names only the stored form.
  if (!error.empty() || !make_security_record(symbol, fields, record, error)) {
    err << "zeldata add: " << error << "; nothing stored\n";
    return exit_failed;
  }
  char key[security_key_size];
  std::snprintf(key, sizeof key, "%s", symbol.c_str());
  if (!open_list(ListUse::change, error)) {
    err << "zeldata add: " << error << "; nothing stored\n";
    return exit_failed;
  }
  // The check and the store as one change: no other process adds the
  // security that shares the file in between.
  if (!keyed_begin_changes()) {
    err << "zeldata add: " << refused_change_text() << "; nothing stored\n";
    close_security_list();
    return exit_failed;
  }
  PriceFileOwners owners;
  owners.read_list();
  std::string owner = owners.other_owner(symbol);
  // The store answers 1 for a replaced record, 0 for a new one and a negative number for a
  // refusal. A file shared with another security is given -1 too, without calling security_op, so
  // both end in the same failure.
  int16_t replaced = owner.empty() ? security_op("S", key, record) : -1;
  // keyed_end_changes has to stand first: behind replaced >= 0 it would be skipped after a refusal
  // and the change would stay open.
  bool stored = keyed_end_changes() && replaced >= 0;
  std::string refused = owner.empty() ? refused_change_text() : shared_file_text(symbol, owner);
  close_security_list();
  if (!stored) {
    err << "zeldata add: " << refused << "; nothing stored\n";
    return exit_failed;
  }
  err << (replaced == 1 ? "replaced " : "added ") << symbol << "\n";
  std::string note = stored_ticker_note(arguments.positional[1]);
  if (!note.empty()) err << "note: " << note << "\n";
  return exit_done;
}

// Unlike run_add, this applies no ticker rule, so a record whose symbol breaks the rules can still
// be deleted. The order is record, price file, volume scale; a refused record deletion returns
// before a file is touched.
int run_remove(const Arguments& arguments, std::ostream&, std::ostream& err) {
  if (!need_security_list(arguments, "remove", err)) return exit_failed;
  const std::string symbol = stored_ticker(arguments.positional[1]);
  char file_name[price_file_name_size] = "";
  // False for a symbol that cannot name a price file. The steps below that delete or look for the
  // file test it first, so file_name is not used for such a symbol.
  bool named = price_file_name(data_file("").c_str(), symbol.c_str(), file_name);
  bool prices = arguments.flags.count("prices") != 0;
  // A record under such a ticker can still be taken out; its "price file" is the system's own.
  std::string reserved = reserved_price_file_text(symbol);
  if (prices && !reserved.empty()) {
    err << "zeldata remove: " << reserved << ", which --prices would delete; leave out --prices "
        << "to take " << symbol << " out of the list; nothing removed\n";
    return exit_failed;
  }
  char key[security_key_size];
  std::snprintf(key, sizeof key, "%s", symbol.c_str());
  SecurityRecord record{};
  std::string error;
  if (!open_list(ListUse::change, error)) {
    err << "zeldata remove: " << error << "; nothing removed\n";
    return exit_failed;
  }
  int16_t removed = security_op("D", key, record);
  std::string refused = refused_change_text();
  close_security_list();
  if (removed < 0) {
    err << "zeldata remove: " << refused << "; nothing removed\n";
    return exit_failed;
  }
  bool file_deleted = prices && named && dos_delete(file_name) == 0;
  // The file first: a scale kept without its file is never read.
  if (prices && named && !drop_volume_scale(symbol, error)) {
    err << "zeldata remove: " << (file_deleted ? "deleted " + shown_path(file_name) + ", but " : "")
        << "its volume scale stays in " << volume_scales_name << ": " << error << "\n";
    return exit_failed;
  }
  // Fails only when neither a record nor a price file went. With --prices and a price file left
  // over from an unlisted security, removed is 0 but file_deleted is true, and the command
  // succeeds.
  if (removed == 0 && !file_deleted) {
    err << "zeldata remove: " << shown_text(symbol) << " is not in the security list of "
        << arguments.positional[0] << (prices ? " and has no price file" : "") << "\n";
    return exit_failed;
  }
  err << (removed == 1 ? "removed " + shown_text(symbol) + " from the security list"
                       : shown_text(symbol) + " was not in the security list");
  // At most one of the three endings is printed. The last needs a name that is not reserved: for
  // SECLIST the file would exist, but it is the list itself and not a price file to offer for
  // deletion.
  if (file_deleted) err << "; deleted " << shown_path(file_name);
  else if (prices) err << "; it had no price file";
  else if (named && reserved.empty() && regular_file_exists(file_name)) {
    err << "; its price file " << shown_path(file_name) << " stays (--prices deletes it)";
  }
  err << "\n";
  return exit_done;
}

// A UTF-8 text padded with blanks to `width` characters.
std::string padded(const std::string& text, size_t width) {
  // Counted in characters, since É takes two bytes in UTF-8 but one column. A text already at or
  // over the width comes back whole, not cut.
  size_t length = utf8_length(text);
  return length >= width ? text : text + std::string(width - length, ' ');
}

int run_list(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  if (!need_security_list(arguments, "list", err)) return exit_failed;
  std::string error;
  if (!open_list(ListUse::read, error)) {
    err << "zeldata list: " << error << "\n";
    return exit_failed;
  }
  bool csv = arguments.flags.count("csv") != 0;
  if (csv) {
    out << "symbol,name,type,market,group,op,status,first_date\n";
  } else {
    char line[100];
    std::snprintf(line, sizeof line, "%-8s %-35s %-2s %-2s %-2s %-2s %-2s %s\n", "symbol", "name",
                  "tp", "mk", "gp", "op", "sc", "1st date");
    out << line;
  }
  // The empty key and record are filled by F and then by each N; the key is handed on from call to
  // call and also printed as the symbol column.
  char key[security_key_size] = "";
  SecurityRecord record{};
  int listed = 0;
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record), ++listed) {
    const char* fields[] = {key,          record.name, record.security_type, record.market,
                            record.group, record.op,   record.status,        record.first_date};
    // One width for each entry of fields, in the same order, and matching the header line above.
    // The 0 leaves the last column unpadded, so rows do not end in added blanks.
    static constexpr size_t widths[] = {8, 35, 2, 2, 2, 2, 2, 0};
    for (size_t i = 0; i < std::size(fields); ++i) {
      std::string text = cp437_to_utf8_text(fields[i]);
      if (csv) out << (i ? "," : "") << csv_field(text);
      else out << (i ? " " : "") << padded(text, widths[i]);
    }
    out << "\n";
    record = SecurityRecord{};
  }
  // An empty list beside records is a lost index, not an empty list.
  int records = listed == 0 ? check_records(keyed_file, security_record_length).holding_data : 0;
  close_security_list();
  // Records are counted only when nothing was listed. The header is already written to out by now,
  // so the failure shows in err and the exit code.
  if (records > 0) {
    err << "zeldata list: the index lists no security, but SECLIST.DAT holds " << records
        << (records == 1 ? " record" : " records") << " (zeldata check tells more)\n";
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

const Command init_command{
    "init", "init DIR",
    "Creates an empty security list (SECLIST.DAT and SECLIST.IDX) in the folder DIR.\n"
    "Refuses a folder that already holds one.\n",
    {}, {}, 1, run_init};

// The option names must match those run_add asks option_or for, written without the dashes; the 3
// covers DIR, SYMBOL and NAME.
const Command add_command{
    "add",
    "add DIR SYMBOL NAME [--type S] [--market NY] [--group DJ] [--op X] [--status A] "
    "[--first-date MM/DD/YY]",
    "Stores the security SYMBOL in the security list of DIR, replacing the record\n"
    "of the same symbol. Each text must fit its field: symbol 1 to 8 characters\n"
    "(the price file's name: letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~;\n"
    "a dot is stored as a dash, BRK.B as BRK-B, and either form names it in every\n"
    "command; not SECLIST, REBUILD or OLDLIST in any case, whose .DAT files are\n"
    "the system's own),\n"
    "name 35, type 1 (the rating reports take S and P; default S), market 2,\n"
    "group 2 (DJ and SP have lists of their own), op 1, status 1 (A is active,\n"
    "the default), first date MM/DD/YY (the master list prints it as stored).\n"
    "Texts are stored in the PC's character set, code page 437: accented letters\n"
    "such as É are converted, a character it lacks (such as €) is refused.\n",
    {"type", "market", "group", "op", "status", "first-date"}, {}, 3, run_add};

// prices stands in the second list because it takes no value: run_remove looks for it in flags,
// not in options.
const Command remove_command{
    "remove", "remove DIR SYMBOL [--prices]",
    "Deletes the security SYMBOL from the security list of DIR; its price file\n"
    "stays unless --prices is given.\n"
    "--prices  also delete the price file (alone, when SYMBOL is not listed) and\n"
    "          its volume scale; refused for a ticker whose price file would be a\n"
    "          file of the system's own (SECLIST: its record is taken out without it)\n",
    {}, {"prices"}, 2, run_remove};

const Command list_command{
    "list", "list DIR [--csv]",
    "Lists the security list of DIR in key order with its eight fields.\n"
    "--csv  one row per security under the header\n"
    "       symbol,name,type,market,group,op,status,first_date\n",
    {}, {"csv"}, 1, run_list};
