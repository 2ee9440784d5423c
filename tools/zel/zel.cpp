/*
 * Turns the words of a command line into an exit status. With no words it enters the installation
 * and runs the main menu. Otherwise the first word is help, version, init or a name in the
 * commands table, whose row says which program to start and which arguments to build. Faults of
 * usage are found before the installation is entered, except a report that would need a terminal.
 * A named command then needs the installation, the settings, the data range and the analysis date
 * in that order, before its program starts. The program's own status is passed on, and a
 * successful rating report is followed by a line on its histories.
 */
#include "tools/zel/zel.h"

#include <optional>

#include "engine/history_findings.h"
#include "engine/price_history.h"
#include "engine/security.h"
#include "lib/keyboard.h"
#include "lib/shown_text.h"
#include "lib/sysparms.h"
#include "tools/zel/analysis_date.h"
#include "tools/zel/command_lines.h"
#include "tools/zel/display.h"
#include "tools/zel/init_command.h"
#include "tools/zel/installation.h"
#include "tools/zel/main_menu.h"
#include "tools/zeldata/arguments.h"
#include "zel_version.h"

namespace {

// These are zel's own results. run_command() also passes on the status of the program it started,
// so a caller can't tell from a 1 or 2 alone which of the two failed.
enum ExitStatus { exit_done = 0, exit_failed = 1, exit_usage = 2 };

enum class Kind { report, series, utility, setup };

// `report` counts only for Kind::report and `utility` only for Kind::utility. Other rows hold a
// zero value there that may equal a real enumerator, so test `kind` first, as rates() does.
struct LauncherCommand {
  const char* name;
  Kind kind;
  Report report;
  Utility utility;
  const char* summary;
};

const LauncherCommand commands[] = {
    {"expert", Kind::report, Report::expert, {}, "the Expert Analysis"},
    {"long", Kind::report, Report::long_list, {}, "the Long Expert List"},
    {"actions", Kind::report, Report::actions, {}, "the Action List"},
    {"weighted", Kind::report, Report::weighted, {}, "the Weighted Action List"},
    {"review", Kind::report, Report::review, {}, "the Signal Review"},
    {"master", Kind::report, Report::master, {}, "the Master Security List (printed)"},
    {"series", Kind::series, {}, {}, "a printed series of reports"},
    {"params", Kind::utility, {}, Utility::parameters, "the System Parameters form"},
    {"messages", Kind::utility, {}, Utility::messages, "the communications error messages"},
    {"holidays", Kind::utility, {}, Utility::holidays, "the Holiday Designation form"},
    {"colours", Kind::utility, {}, Utility::colours, "the Color Selection screens"},
    {"setup", Kind::setup, {}, {}, "the first-time set-up of the settings"},
};

// The order is that of the SeriesFlags positions, not of the commands table: here "weighted" is 2
// and "long" is 3. Nine characters hold the longest name, "weighted", and its terminator.
const char series_names[series_reports][9] = {"expert", "actions", "weighted", "long", "review"};

// The rating reports and their series: they take --print (a series always
// prints), and zel tells after them what their histories lacked.
bool rates(const LauncherCommand& c) {
  return (c.kind == Kind::report && c.report != Report::master) || c.kind == Kind::series;
}

void write_overview(std::ostream& out) {
  out << "usage: zel                       the main menu (in an installation)\n"
         "       zel init DIR [--force]    make an installation in DIR\n"
         "       zel COMMAND [--date YYYY-MM-DD] [--print]\n"
         "       zel series REPORTS [--date YYYY-MM-DD] [--print]\n"
         "       zel --version | --help | COMMAND --help\n\nCommands:\n";
  for (const LauncherCommand& c : commands) {
    std::string name = c.name;
    if (c.kind == Kind::series) name += " REPORTS";
    // The name column is 18 wide. A name longer than that, " REPORTS" included, would make the
    // unsigned subtraction wrap; the longest now, "series REPORTS", has 14 characters and gets 4
    // blanks.
    out << "  " << name << std::string(18 - name.size(), ' ') << c.summary << "\n";
  }
  out << "\nThe installation is the current folder, or ZEL_HOME. The analysis date is\n"
         "--date, else the last day of the data, else today. --print sends the\n"
         "Expert Analysis, the lists and the Signal Review straight to the printer.\n"
         "REPORTS: expert, actions, weighted, long and review joined by commas, or\n"
         "five letters Y or N in that order (YNNNY).\n"
         "Exit status: the program's (4: its printout was lost), 1 failed, 2 usage.\n";
}

void write_command_help(const LauncherCommand& c, std::ostream& out) {
  out << "usage: zel " << c.name << (c.kind == Kind::series ? " REPORTS" : "")
      << " [--date YYYY-MM-DD]"
      << (rates(c) ? " [--print]" : "")
      << "\n\nRuns "
      << c.summary << " in the installation (the current folder or ZEL_HOME),\n"
      << "for the analysis date --date, else the last day of the data, else today.\n";
  if (c.kind == Kind::series) {
    out << "REPORTS names the reports to print, in the order they run: expert,\n"
           "actions, weighted, long and review joined by commas (expert,review), or\n"
           "five letters Y or N in that order (YNNNY). A series always prints;\n"
           "--print changes nothing.\n";
  }
}

// The flags of a series, or nothing with `error`.
std::optional<SeriesFlags> parse_series(const std::string& text, std::string& error) {
  SeriesFlags flags{};
  // Five letters are tried first. No report name consists of Y and N alone, so the two forms can't
  // be confused: YNNNY sets flags 0 and 4, expert and review.
  bool letters =
      text.size() == series_reports && text.find_first_not_of("YNyn") == std::string::npos;
  if (letters) {
    for (int i = 0; i < series_reports; ++i) flags[i] = text[i] == 'Y' || text[i] == 'y';
    return flags;
  }
  size_t at = 0;
  // `<=` lets an empty last name through to be refused: "expert," has size 7, and at 7 the name is
  // "". Empty text fails the same way. For "expert,review" the names start at 0 and 7, then `at`
  // becomes 14, past the size of 13, and the loop ends.
  while (at <= text.size()) {
    size_t end = std::min(text.find(',', at), text.size());
    std::string name = text.substr(at, end - at);
    bool known = false;
    for (int i = 0; i < series_reports; ++i) {
      // A name only sets its flag, so the order typed is lost and a name given twice counts once:
      // "review,expert" gives the same flags as "expert,review".
      if (name == series_names[i]) known = flags[i] = true;
    }
    if (!known) {
      error = quoted_text(name) + " is no report of a series (expert, actions, weighted, long, review" +
              (name == "master" ? "; the Master Security List is never part of one)" : ")");
      return std::nullopt;
    }
    at = end + 1;
  }
  return flags;
}

// After a rating report: one line when rated securities had short histories
// or were out of date, which the printed report does not show.
void tell_history_findings(int16_t day, std::ostream& err) {
  // find_history_findings() takes no day, so the report's day is put in analysis_date before the
  // search.
  analysis_date = day;
  // A list that is empty or can't be opened ends this silently, since the report itself has
  // already succeeded.
  if (open_security_list_for_reading() <= 0) return;
  std::string line = history_findings_line(find_history_findings());
  close_security_list();
  if (!line.empty()) err << line << "\n";
}

int usage_fault(const std::string& command, const std::string& fault, std::ostream& err) {
  err << "zel" << (command.empty() ? "" : " " + command) << ": " << fault
      << "\n(zel --help lists the commands)\n";
  return exit_usage;
}

// A report without --print asks whether to print or show it: without a
// terminal, and with no scripted key to answer, no one can.
bool asks_with_no_one_to_answer(const LauncherCommand& c, const Arguments& arguments,
                                const Launcher& launcher) {
  // A series always prints and the master list is not a rating report, so neither counts as
  // asking.
  bool asks = c.kind == Kind::report && rates(c) && !arguments.flags.count("print");
  return asks && !launcher.terminal && !key_can_come();
}

int run_command(const LauncherCommand& c, const Arguments& arguments, const Launcher& launcher,
                std::ostream& err) {
  std::string error;
  std::optional<SeriesFlags> series;
  if (c.kind == Kind::series) {
    // run_zel() has checked that a series has exactly one positional word. Parsing it before the
    // installation is entered makes a misspelt report a usage fault even where there is no
    // installation.
    series = parse_series(arguments.positional[0], error);
    if (!series) {
      err << "zel series: " << error << "\n";
      return exit_usage;
    }
  }
  if (!enter_installation(error)) {
    err << "zel: " << error << "\n";
    return exit_failed;
  }
  // Without a parameters file the settings are empty, as the programs start.
  (void)read_system_parameters();
  // Reports can't do without data, while the utilities and the set-up must run in an installation
  // that has none yet.
  bool for_reports = c.kind == Kind::report || c.kind == Kind::series;
  std::optional<AnalysisDate> date =
      choose_analysis_date(option_or(arguments, "date", ""), read_data_range(), for_reports, error);
  if (!date) {
    err << "zel " << c.name << ": " << error << "\n";
    return exit_failed;
  }
  if (asks_with_no_one_to_answer(c, arguments, launcher)) {
    return usage_fault(c.name,
                       std::string("no terminal to show ") + c.summary + " on: zel " + c.name +
                           " --print prints it",
                       err);
  }
  Display display = terminal_display(launcher.terminal);
  std::vector<std::string> line;
  std::string program = launcher.exprpt;
  switch (c.kind) {
    case Kind::report:
      if (arguments.flags.count("print")) {
        SeriesFlags flags{};
        // A single printed report is run as a series of one: `expert --print` sets flag 0 alone.
        // The position can be dereferenced because --print is accepted only for the rating
        // reports, each of which has a place in a series; the master list takes no such flag.
        flags[*series_position(c.report)] = true;
        line = series_arguments(date->day, flags);
      } else {
        line = report_arguments(date->day, c.report);
      }
      break;
    case Kind::series:
      line = series_arguments(date->day, *series);
      break;
    case Kind::utility:
      program = launcher.sysutil;
      line = utility_arguments(date->day, c.utility, display);
      break;
    case Kind::setup:
      program = launcher.sysutil;
      line = setup_arguments(date->day, display);
      break;
  }
  int status = run_suite_program(launcher, program, line, error);
  // A negative status means there is no program status to pass on, and `error` holds the reason.
  if (status < 0) {
    err << "zel " << c.name << ": " << error << "\n";
    return exit_failed;
  }
  if (rates(c) && status == exit_done) tell_history_findings(date->day, err);
  return status;
}


}  // namespace

// Must agree with the first branch of run_zel(), which runs the menu on the same condition.
bool shows_menu(const std::vector<std::string>& words) { return words.empty(); }

int run_zel(const std::vector<std::string>& words, const Launcher& launcher, std::ostream& out,
            std::ostream& err) {
  if (words.empty()) {
    std::string error;
    if (!enter_installation(error)) {
      err << "zel: " << error << "\n";
      return exit_failed;
    }
    return run_main_menu(launcher);
  }
  const std::string& first = words[0];
  if (first == "--help" || first == "-h" || first == "help") {
    write_overview(out);
    return exit_done;
  }
  if (first == "--version") {
    out << "zel " << zel_version << "\n";
    return exit_done;
  }
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (first == "init") {
    Arguments arguments = parse_arguments(rest, {}, {"force"});
    if (arguments.help) {
      out << "usage: zel init DIR [--force]\n\n"
             "Makes an installation in DIR (made when missing): the help message files,\n"
             "the data folder DIR/ZEL/DATA and the settings SYSPARMS.IDX, written by the\n"
             "utilities program's first-time set-up, with the exchange holidays in force.\n"
             "An existing installation is refused; --force sets it up anew with the\n"
             "default settings and message files, keeping the data folder.\n";
      return exit_done;
    }
    // A fault found by parse_arguments() is kept, and the count is checked only when there is
    // none. Past this point positional[0] exists.
    if (arguments.error.empty() && arguments.positional.size() != 1)
      arguments.error = "expected DIR";
    if (!arguments.error.empty()) return usage_fault("init", arguments.error, err);
    return run_init(arguments.positional[0], arguments.flags.count("force") > 0, launcher, out,
                    err);
  }
  for (const LauncherCommand& c : commands) {
    if (first != c.name) continue;
    // A series always prints; --print says so there too.
    Arguments arguments = parse_arguments(
        rest, {"date"}, rates(c) ? std::set<std::string>{"print"} : std::set<std::string>{});
    // Help is answered before the faults are looked at, so it is shown even when other words are
    // wrong.
    if (arguments.help) {
      write_command_help(c, out);
      return exit_done;
    }
    // With no positional word wanted, a wrong count means at least one is there to quote: `expert
    // now` gives unexpected "now".
    size_t wanted = c.kind == Kind::series ? 1 : 0;
    if (arguments.error.empty() && arguments.positional.size() != wanted) {
      arguments.error = wanted ? "expected the reports of the series"
                               : "unexpected " + quoted_text(arguments.positional[0]);
    }
    // Only the form and range of the date are judged here, with status 2. Whether it lies before
    // the data is known only inside the installation, so run_command() refuses that with status 1.
    if (arguments.error.empty()) arguments.error = date_option_problem(option_or(arguments, "date", ""));
    if (!arguments.error.empty()) return usage_fault(c.name, arguments.error, err);
    return run_command(c, arguments, launcher, err);
  }
  return usage_fault("", "unknown command " + quoted_text(first), err);
}
