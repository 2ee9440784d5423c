/*
 * Runs a report pass and copies its results into a ReportTable of text cells, which write_csv or
 * write_columns then prints. The passes leave their results in shared state (ranking_table,
 * action_entries, review_entries), so each builder reads them right after its own pass, and the
 * action and review builders free their entries afterwards. Reports other than the master list
 * then get two history columns, looked up by ticker. Cells are matched to columns by position
 * alone.
 */
#include "tools/zeldata/report_export.h"

#include <charconv>
#include <map>

#include "engine/history_findings.h"
#include "engine/price_history.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "exprpt/action_lists.h"
#include "exprpt/expert_lists.h"
#include "exprpt/expert_pages.h"
#include "exprpt/ranking.h"
#include "exprpt/security_walk.h"
#include "exprpt/signal_review.h"
#include "tools/zeldata/cp437_text.h"
#include "tools/zeldata/csv_text.h"
#include "tools/zeldata/iso_date.h"

namespace {

using Row = std::vector<std::string>;

std::string text(const char* cp437) { return cp437_to_utf8_text(cp437); }

// A printed text without the blanks around it.
std::string trimmed(const char* cp437) {
  std::string t = text(cp437);
  // A text of blanks only becomes empty: the first erase removes everything, and in the second
  // npos + 1 wraps to 0, which is valid on an empty string.
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The shortest digits that read back the same double; 0 for -0.
std::string double_text(double value) {
  // -0 compares equal to 0, so this replaces it with plain 0; to_chars would write "-0".
  if (value == 0) value = 0;
  // The shortest form of a double needs at most 24 characters, so 32 are enough.
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

// Day 0 means no day and gives an empty cell.
std::string day_text(int16_t day) { return day == 0 ? "" : day_to_iso(day); }

// One row is 17 cells: five that identify the entry, six printed numbers and six exact values, in
// the order of the columns below.
ReportTable expert_lists(bool long_list) {
  ReportTable table;
  table.columns = {"list",
                   "rank",
                   "ticker",
                   "op",
                   "name",
                   "er",
                   "rsi",
                   "change_20_scaled",
                   "change_125_scaled",
                   "volume_balance_scaled",
                   "volume_accumulation_scaled",
                   "er_exact",
                   "rsi_exact",
                   "change_20",
                   "change_125",
                   "volume_balance",
                   "volume_accumulation"};
  ExpertPassProgress progress;
  // A nonzero result of the pass gives a table with its columns but no rows.
  if (expert_rating_pass(long_list ? 1 : 0, progress)) return table;
  const int16_t n = long_list ? long_list_length : expert_list_length;
  const int16_t lists = long_list ? 2 : 8;
  for (int16_t list = 1; list <= lists; ++list) {
    for (int16_t rank = 1; rank <= n; ++rank) {
      // The lists lie one after another in `order`, n slots each: rank 1 of list 2 is at index n.
      const int16_t slot = ranking_table.order[static_cast<size_t>((list - 1) * n + rank - 1)];
      // The first empty slot ends this list only; the outer loop goes on with the next.
      if (slot == empty_entry) break;
      const RankedRow& r = ranking_table.rows[static_cast<size_t>(slot)];
      const SecurityRecord record = security_record_of(r.ticker);
      Row row{printed_list_title(list, long_list), std::to_string(rank), text(r.ticker),
              text(record.op), text(record.name)};
      for (int number : printed_row_numbers(r)) row.push_back(std::to_string(number));
      // The order must follow the last six columns. r.er is exported less 0.5; the other values go
      // out as they stand.
      for (float exact : {r.er - 0.5f, r.rsi, r.change_20, r.change_125, r.volume_balance,
                          r.volume_accumulation}) {
        row.push_back(float_text(exact));
      }
      table.rows.push_back(row);
    }
  }
  return table;
}

ReportTable action_lists(bool weighted) {
  ReportTable table;
  table.columns = {"list",   "rank", "ticker", "op",    "name",  "wt",
                   "signal", "er",   "marker", "price", "close", "weight"};
  ActionPassProgress progress;
  if (!action_list_pass(weighted ? 1 : 0, progress)) {
    const char* list = weighted ? "Weighted Action List" : "Action List";
    int rank = 0;
    for (const ActionEntry& e : action_entries) {
      // The ER text is the number, then its marker of stars.
      std::string er = e.er_text, marker;
      // "72 **" gives er "72" and marker "**". The marker is copied before the erase, which would
      // remove it; without a blank the marker stays empty.
      if (size_t blank = er.find(' '); blank != std::string::npos) {
        marker = trimmed(er.c_str() + blank);
        er.erase(blank);
      }
      table.rows.push_back({list, std::to_string(++rank), text(e.ticker), text(e.op), text(e.name),
                            weighted ? text(e.wt_text) : "", e.signal_text, er, marker,
                            trimmed(e.price_text), float_text(e.close),
                            weighted ? float_text(e.weight) : ""});
    }
    if (weighted) table.summary = action_run.ratio_text;
  }
  // Outside the condition, so the entries are freed even when the pass gave no usable result. The
  // rows hold their own strings by then.
  free_action_entries();
  return table;
}

ReportTable signal_review() {
  ReportTable table;
  table.columns = {
      "list",         "rank",         "ticker",        "signal",        "er",        "signal_date",
      "signal_price", "confirm_date", "confirm_price", "current_price", "gain",      "signal_day",
      "signal_close", "confirm_day",  "confirm_close", "current_close", "gain_exact"};
  ReviewPassProgress progress;
  if (!signal_review_pass(progress)) {
    int rank = 0;
    for (const ReviewEntry& e : review_entries) {
      // These decide whether an exact value is shown: an unconfirmed signal gets an empty
      // confirm_close instead of a number that means nothing, and gain_exact appears just when the
      // pass wrote a gain text.
      const bool confirmed = e.confirmation_day != 0, gained = e.gain_text[0] != '\0';
      table.rows.push_back({"Signal Review", std::to_string(++rank), text(e.ticker), e.signal_text,
                            e.er_text, e.signal_date, trimmed(e.signal_price), e.confirmation_date,
                            trimmed(e.confirmation_price), trimmed(e.current_price),
                            trimmed(e.gain_text), day_text(e.signal_day),
                            float_text(e.signal_close), day_text(e.confirmation_day),
                            confirmed ? float_text(e.confirmation_close) : "",
                            float_text(e.current_close), gained ? double_text(e.change) : ""});
    }
    // Set only after a pass that went through; with no confirmed signal the line ends in "None".
    table.summary = std::string("Confirmed signal effectiveness ") +
                    (review_run.confirmed > 0 ? review_run.effectiveness_text : "None");
  }
  free_review_entries();
  return table;
}

ReportTable master_list() {
  ReportTable table;
  table.columns = {"list",   "rank",  "ticker", "name",   "type",
                   "market", "group", "op",     "status", "first_date"};
  PassProgress progress;
  int rank = 0;
  // Rows are numbered in the order of the walk, and the ticker is taken from the record's own
  // symbol field.
  walk_security_list(progress, [&](const char*, const SecurityRecord& r) {
    table.rows.push_back({"Master Security List", std::to_string(++rank), text(r.symbol),
                          text(r.name), text(r.security_type), text(r.market), text(r.group),
                          text(r.op), text(r.status), text(r.first_date)});
  });
  return table;
}

// The history behind each row's rating: the trading days of its window for
// analysis_date and the day it was rated on (the latest at or before it).
void add_history_columns(ReportTable& table) {
  table.columns.insert(table.columns.end(), {"history_days", "last_day"});
  // A ticker can stand in several lists, so its window is loaded once and reused. A failed load is
  // remembered as well, as default facts, and not tried again.
  std::map<std::string, WindowFacts> loaded;
  for (Row& row : table.rows) {
    // Column 2 must be the ticker in every table passed here. The reference points into the row,
    // and push_back may move the cells, so it must not be used after the first push_back below.
    const std::string& ticker = row[2];
    auto found = loaded.find(ticker);
    if (found == loaded.end())
      found = loaded.emplace(ticker, loaded_window_facts(ticker.c_str()).value_or(WindowFacts{})).first;
    row.push_back(std::to_string(found->second.trading_days));
    row.push_back(day_text(found->second.last_day));
  }
}

ReportTable rated_report(ReportName report) {
  switch (report) {
    case ReportName::expert:
      return expert_lists(false);
    case ReportName::long_list:
      return expert_lists(true);
    case ReportName::actions:
      return action_lists(false);
    case ReportName::weighted:
      return action_lists(true);
    case ReportName::review:
      return signal_review();
    case ReportName::master:
      // export_report handles master before calling this function; here it would give an empty
      // table.
      break;
  }
  return {};
}

}  // namespace

// The match is exact, including case; an unknown name gives an empty optional, for the caller to
// report.
std::optional<ReportName> report_named(const std::string& name) {
  static const std::map<std::string, ReportName> names = {
      {"expert", ReportName::expert},   {"long", ReportName::long_list},
      {"actions", ReportName::actions}, {"weighted", ReportName::weighted},
      {"review", ReportName::review},   {"master", ReportName::master}};
  auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

ReportTable export_report(ReportName report) {
  // Lives until the function returns, so it spans both the pass and the history lookups after it.
  OpenSecurityList list;
  // Returns before add_history_columns, as master rows carry no rating.
  if (report == ReportName::master) return master_list();
  ReportTable table = rated_report(report);
  add_history_columns(table);
  return table;
}

// table.summary is not written here, which keeps the output pure CSV; run_report sends it to
// standard error.
void write_csv(const ReportTable& table, std::ostream& out) {
  // The column names are fixed words without commas or quotes, so only the cells below need
  // csv_field.
  for (size_t i = 0; i < table.columns.size(); ++i) out << (i ? "," : "") << table.columns[i];
  out << "\n";
  for (const Row& row : table.rows) {
    for (size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << csv_field(row[i]);
    out << "\n";
  }
}

void write_columns(const ReportTable& table, std::ostream& out) {
  std::vector<size_t> widths;
  // Widths count characters, not bytes, because names converted to UTF-8 can hold characters of
  // several bytes.
  for (const std::string& column : table.columns) widths.push_back(utf8_length(column));
  for (const Row& row : table.rows) {
    // Indexes widths by cell, so no row may have more cells than there are columns.
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], utf8_length(row[i]));
  }
  auto line = [&](const Row& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
      text += cells[i];
      // Pads to the column's width plus two blanks: in a column 6 wide, a three-letter ticker is
      // followed by five. The last cell gets none, so lines have no padding at the end.
      if (i + 1 < cells.size()) text += std::string(widths[i] - utf8_length(cells[i]) + 2, ' ');
    }
    out << text << "\n";
  };
  line(table.columns);
  for (const Row& row : table.rows) line(row);
  if (!table.summary.empty()) out << table.summary << "\n";
}
