// The lists of the report program's reports as tables, from the same passes
// the report program runs (exprpt/): a pass fills its program-wide table,
// and the export reads that table in the order the printed report prints
// it. One row per entry: the list it belongs to (the section title of the
// expert lists, the report's name otherwise), its rank in that list (from
// 1), the ticker and every value the printed report shows, as printed; then
// the same values at full precision where the printed report rounds them
// (the expert ratings, the RSI and the price and volume measures before
// they were scaled to 0 ... 100; the closes behind the price texts; the
// weights behind the wt column; the gain before it was rounded; the dates
// with their years). Every list but the master list ends with the history
// behind the rating: history_days, the trading days of the security's
// window that hold prices (the rules look at 346), and last_day, the day it
// was rated on.
//
//   expert, long  list,rank,ticker,op,name,er,rsi,change_20_scaled,
//                 change_125_scaled,volume_balance_scaled,
//                 volume_accumulation_scaled,er_exact,rsi_exact,change_20,
//                 change_125,volume_balance,volume_accumulation,
//                 history_days,last_day
//   actions, weighted
//                 list,rank,ticker,op,name,wt,signal,er,marker,price,close,
//                 weight,history_days,last_day (wt and weight empty in
//                 the plain list)
//   review        list,rank,ticker,signal,er,signal_date,signal_price,
//                 confirm_date,confirm_price,current_price,gain,
//                 signal_day,signal_close,confirm_day,confirm_close,
//                 current_close,gain_exact,history_days,last_day
//   master        list,rank,ticker,name,type,market,group,op,status,
//                 first_date (every record, as stored)
//
// The lines that close a printed report and belong to no entry (the
// weighted list's "Up - Down Signal Ratio", the review's "Confirmed signal
// effectiveness") are the table's summary.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class ReportName { expert, long_list, actions, weighted, review, master };

// "expert", "long", "actions", "weighted", "review" or "master".
std::optional<ReportName> report_named(const std::string& name);

struct ReportTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // UTF-8 texts
  std::string summary;                         // empty when the report has none
};

// Runs the report's pass over the security list of data_path (opened and
// closed here) for analysis_date, with the system parameters in force, and
// gives its lists.
ReportTable export_report(ReportName report);

// The table as CSV: a header line of the column names, then the rows.
void write_csv(const ReportTable& table, std::ostream& out);
// The table in columns padded to their widest text, the summary last.
void write_columns(const ReportTable& table, std::ostream& out);
