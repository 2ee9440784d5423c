// report: the lists of one of the report program's reports, from the same
// pass, as CSV or in columns.
#include <algorithm>
#include <string>

#include "engine/data_range.h"
#include "engine/security.h"
#include "exprpt/exprpt.h"
#include "lib/shown_text.h"
#include "lib/sysparms.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/report_export.h"
#include "tools/zeldata/security_date.h"

namespace {

int run_report(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  const std::optional<ReportName> report = report_named(arguments.positional[0]);
  if (!report) {
    err << "zeldata report: " << quoted_text(arguments.positional[0])
        << " is no report; NAME is expert, long, actions, weighted, review or master\n";
    return exit_usage;
  }
  int16_t day = 0;
  if (!read_date_option("report", arguments, day, err)) return exit_usage;
  uint8_t block[512];
  if (read_parameters_block(block) <= 0) {
    err << "zeldata report: no installation here: SYSPARMS.IDX is not in the current folder; "
           "run this in the folder of an installation (zel init DIR makes one)\n";
    return exit_failed;
  }
  std::string error;
  if (!use_data_folder(arguments.positional[1], error)) {
    err << "zeldata report: " << error << "\n";
    return exit_failed;
  }
  if (!data_file_exists("SECLIST.DAT") || !data_file_exists("SECLIST.IDX")) {
    err << "zeldata report: no security list in " << arguments.positional[1] << "\n";
    return exit_failed;
  }
  // A list in use or waiting for a rollback is told, not reported as empty.
  if (!open_list(ListUse::read, error)) {
    err << "zeldata report: " << error << "\n";
    return exit_failed;
  }
  close_security_list();
  // Without --date, as zel: the latest last day of the active securities,
  // never after today.
  if (day == 0) {
    DataRange range = read_data_range();
    if (range.securities == 0) {
      err << "zeldata report: no active security of " << arguments.positional[1]
          << " has a price file\n";
      return exit_failed;
    }
    day = std::min(range.last_day, today_day());
  }
  // As the report program starts: its values, then the installation's
  // parameters (the holiday reminder, when due, on standard error); the
  // data path is the folder given.
  set_report_values(day);
  load_system_parameters();
  // The folder was taken above; this only points the data path, which the
  // parameters just loaded replaced, back at it.
  (void)use_data_folder(arguments.positional[1], error);
  const ReportTable table = export_report(*report);
  if (arguments.flags.count("csv")) {
    write_csv(table, out);
    if (!table.summary.empty()) err << table.summary << "\n";
  } else {
    write_columns(table, out);
  }
  return exit_done;
}

}  // namespace

const Command report_command{
    "report",
    "report NAME DIR [--date YYYY-MM-DD] [--csv]",
    "Runs the pass of one of the report program's reports over the security\n"
    "list of DIR for the analysis date (--date, else as zel: the latest last\n"
    "day of the active securities, never after today), as the report program\n"
    "does (the same code), with the parameters and holidays of the\n"
    "installation, SYSPARMS.IDX\n"
    "in the current folder, and writes its lists in the order and with the\n"
    "members of the printed report: one row per entry with its list, its rank,\n"
    "the ticker, every value the printed report shows and, at full precision,\n"
    "the values it rounds. NAME: expert (Expert Analysis), long (Long Expert\n"
    "List), actions (Action List), weighted (Weighted Action List), review\n"
    "(Signal Review) or master (Master Security List).\n"
    "--csv  CSV with a header line; the closing line of the weighted list and\n"
    "       of the review (the signal ratio, the effectiveness) goes to standard\n"
    "       error. Without it, the same in columns, the closing line last.\n"
    "Columns (list is the section title, or the report's name; rank from 1):\n"
    "  expert, long  list,rank,ticker,op,name, as printed er,rsi,change_20_scaled,\n"
    "                change_125_scaled,volume_balance_scaled,\n"
    "                volume_accumulation_scaled, then exact er_exact,rsi_exact,\n"
    "                change_20,change_125,volume_balance,volume_accumulation\n"
    "  actions, weighted  list,rank,ticker,op,name,wt,signal,er,marker,price,\n"
    "                then exact close,weight (wt and weight: weighted only)\n"
    "  review        list,rank,ticker,signal,er,signal_date,signal_price,\n"
    "                confirm_date,confirm_price,current_price,gain, then exact\n"
    "                signal_day,signal_close,confirm_day,confirm_close,\n"
    "                current_close,gain_exact (dates YYYY-MM-DD)\n"
    "  master        list,rank,ticker,name,type,market,group,op,status,\n"
    "                first_date (every record as stored)\n"
    "Every report but master ends with history_days, the trading days with\n"
    "prices in the security's window (the rules look at 346: fewer is a short\n"
    "history, rated on days without prices), and last_day, the day it was rated\n"
    "on (before the date when its prices stop earlier).\n",
    {"date"},
    {"csv"},
    2,
    run_report};
