// init, add and list: the security list of a data folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/price_file.h"
#include "engine/security.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/csv_text.h"
#include "tools/zeldata/data_folder.h"

namespace {

bool has_security_list() { return data_file_exists("SECLIST.DAT") && data_file_exists("SECLIST.IDX"); }

int run_init(const Arguments& arguments, std::ostream&, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata init: " << error << "\n";
    return exit_failed;
  }
  if (data_file_exists("SECLIST.DAT") || data_file_exists("SECLIST.IDX")) {
    err << "zeldata init: " << arguments.positional[0] << " already holds a security list\n";
    return exit_failed;
  }
  if (open_security_list() <= 0) {
    err << "zeldata init: cannot create " << shown_path(data_file("SECLIST.DAT")) << "\n";
    close_security_list();
    return exit_failed;
  }
  close_security_list();
  err << "created an empty security list in " << arguments.positional[0] << "\n";
  return exit_done;
}

// Copies `text` into a field of `width` characters; false when it does not
// fit or holds a control character.
bool set_field(char* field, int width, const std::string& text, const char* caption,
               std::ostream& err) {
  if (text.size() > static_cast<size_t>(width)) {
    err << "zeldata add: " << caption << " \"" << text << "\" is longer than its " << width
        << "-character field\n";
    return false;
  }
  for (unsigned char c : text) {
    if (c < ' ' || c == 127) {
      err << "zeldata add: " << caption << " holds a control character\n";
      return false;
    }
  }
  std::memset(field, 0, static_cast<size_t>(width) + 1);
  std::memcpy(field, text.data(), text.size());
  return true;
}

std::string option(const Arguments& arguments, const char* name, const char* fallback) {
  auto found = arguments.options.find(name);
  return found == arguments.options.end() ? fallback : found->second;
}

int run_add(const Arguments& arguments, std::ostream&, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata add: " << error << "\n";
    return exit_failed;
  }
  if (!has_security_list()) {
    err << "zeldata add: no security list in " << arguments.positional[0]
        << " (zeldata init makes one)\n";
    return exit_failed;
  }
  const std::string& symbol = arguments.positional[1];
  if (!ticker_is_safe(symbol.c_str())) {
    err << "zeldata add: symbol \"" << symbol
        << "\" must be letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~, since it names the "
           "price file\n";
    return exit_failed;
  }
  SecurityRecord record{};
  bool fits = set_field(record.symbol, 8, symbol, "symbol", err) &&
              set_field(record.name, 35, arguments.positional[2], "name", err) &&
              set_field(record.security_type, 1, option(arguments, "type", "S"), "type", err) &&
              set_field(record.market, 2, option(arguments, "market", ""), "market", err) &&
              set_field(record.group, 2, option(arguments, "group", ""), "group", err) &&
              set_field(record.op, 1, option(arguments, "op", ""), "op", err) &&
              set_field(record.status, 1, option(arguments, "status", "A"), "status", err) &&
              set_field(record.first_date, 8, option(arguments, "first-date", ""), "first date", err);
  if (!fits) return exit_failed;
  char key[security_key_size];
  std::snprintf(key, sizeof key, "%s", symbol.c_str());
  if (open_security_list() <= 0) {
    err << "zeldata add: cannot open " << shown_path(data_file("SECLIST.DAT")) << "\n";
    close_security_list();
    return exit_failed;
  }
  int16_t replaced = security_op("S", key, record);
  close_security_list();
  if (replaced < 0) {
    err << "zeldata add: the index of the security list is full or damaged (zeldata check tells "
           "more); nothing stored\n";
    return exit_failed;
  }
  err << (replaced == 1 ? "replaced " : "added ") << symbol << "\n";
  return exit_done;
}

int run_list(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata list: " << error << "\n";
    return exit_failed;
  }
  if (!has_security_list()) {
    err << "zeldata list: no security list in " << arguments.positional[0] << "\n";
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
  open_security_list();
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    if (csv) {
      const char* fields[] = {key,          record.name,   record.security_type, record.market,
                              record.group, record.op,     record.status,        record.first_date};
      for (size_t i = 0; i < std::size(fields); ++i) out << (i ? "," : "") << csv_field(fields[i]);
      out << "\n";
    } else {
      char line[320];
      std::snprintf(line, sizeof line, "%-8s %-35s %-2s %-2s %-2s %-2s %-2s %s\n", key, record.name,
                    record.security_type, record.market, record.group, record.op, record.status,
                    record.first_date);
      out << line;
    }
    record = SecurityRecord{};
  }
  close_security_list();
  return exit_done;
}

}  // namespace

const Command init_command{
    "init", "init DIR",
    "Creates an empty security list (SECLIST.DAT and SECLIST.IDX) in the folder DIR.\n"
    "Refuses a folder that already holds one.\n",
    {}, {}, 1, run_init};

const Command add_command{
    "add",
    "add DIR SYMBOL NAME [--type S] [--market NY] [--group DJ] [--op X] [--status A] "
    "[--first-date MM/DD/YY]",
    "Stores the security SYMBOL in the security list of DIR, replacing the record\n"
    "of the same symbol. Each text must fit its field: symbol 8 characters (the\n"
    "price file's name: letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~),\n"
    "name 35, type 1 (the rating reports take S and P; default S), market 2,\n"
    "group 2 (DJ and SP have lists of their own), op 1, status 1 (A is active,\n"
    "the default), first date 8 (stored and printed as given).\n",
    {"type", "market", "group", "op", "status", "first-date"}, {}, 3, run_add};

const Command list_command{
    "list", "list DIR [--csv]",
    "Lists the security list of DIR in key order with its eight fields.\n"
    "--csv  one row per security under the header\n"
    "       symbol,name,type,market,group,op,status,first_date\n",
    {}, {"csv"}, 1, run_list};
