/*
 * Runs the interactive menu: a bar, its pull-downs and a status window, from which the report and
 * utilities programs are started. Each start goes through one path that runs the program, reads
 * settings and data again and redraws the screen. The settings, data range and date are shared by
 * the drawing code and the command lines, so they must be loaded before either is used. Messages
 * wait in one note, which the next prompt shows and clears.
 */
#include "tools/zel/main_menu.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "lib/dates.h"
#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/prompts.h"
#include "lib/screen_layout.h"
#include "lib/screen_regions.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "platform/platform_start.h"
#include "sysutil/field_editor.h"
#include "sysutil/menu_bar.h"
#include "tools/zel/analysis_date.h"
#include "tools/zel/command_lines.h"
#include "tools/zel/display.h"
#include "tools/zel/installation.h"
#include "tools/zel/pull_down.h"

namespace {

// The values index the texts, the help numbers and the remembered selections, so the order must
// match in all of them; the last value is the count.
enum BarItem : int16_t { reports_item, utilities_item, date_item, exit_item, bar_items };
const char* const bar_texts[bar_items] = {" Reports ", " Utilities ", " Date ", " Exit "};
const int16_t bar_help[bar_items] = {1, 2, 3, 4};
constexpr int16_t date_field_help = 5;

const PullDownItem report_items[] = {
    {"Expert Analysis", 11},      {"Long Expert List", 12}, {"Action List", 13},
    {"Weighted Action List", 14}, {"Signal Review", 15},    {"Master Security List", 16},
    {"Printed Series", 17},
};
// Entries stand in the order of the pull-down's rows. The printed series, row 6, has no entry here
// and must be sorted out before indexing.
const Report item_reports[] = {Report::expert,   Report::long_list, Report::actions,
                               Report::weighted, Report::review,    Report::master};
constexpr int16_t series_item = 6;

// In the order of the series flags.
const PullDownItem series_items[series_reports] = {
    {"Expert Analysis", 17},  {"Action List", 17},   {"Weighted Action List", 17},
    {"Long Expert List", 17}, {"Signal Review", 17},
};

const PullDownItem utility_items[] = {{"System Parameters", 21},
                                      {"Messages", 22},
                                      {"Holiday Designation", 23},
                                      {"Color Selection", 24}};
// Matches utility_items row by row; moving a row in one table alone would start the wrong utility.
const Utility item_utilities[] = {Utility::parameters, Utility::messages, Utility::holidays,
                                  Utility::colours};

constexpr int16_t bar_row = 1;
constexpr int16_t pull_down_top = 3;
constexpr int16_t status_top = 17, status_bottom = 22, status_left = 9, status_right = 70;
constexpr int16_t label_column = 12, value_column = 28;
constexpr int16_t date_top = 3, date_bottom = 7, date_width = 27;

const char menu_prompt[] =
    "Choose with the arrow keys and Enter or a first letter.  F1 Help.  Esc leaves.";

const char* source_text(DateSource source) {
  switch (source) {
    case DateSource::given:
      return "the date you set";
    case DateSource::latest_data:
      return "the last day of the data";
    case DateSource::today:
      return "today: there is no data yet";
    case DateSource::today_before_data_end:
      return "today: the data goes on past it";
  }
  return "";
}

// A message as a sentence on row 24.
std::string sentence(std::string text) {
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

// Keeps the menu's state from one program start to the next. The launcher is held by reference and
// must outlive the menu.
class MainMenu {
 public:
  explicit MainMenu(const Launcher& launcher) : launcher_(launcher) {
    bar_.row = bar_row;
    bar_.frame_style = 3;
    bar_.items = bar_items;
    bar_.title = " ZEL Tradevisory ";
    bar_.help_numbers = bar_help;
    bar_.texts = bar_texts;
  }

  int run();

 private:
  void load();
  void draw_screen();
  void draw_status();
  void prompt();
  // Opens the pull-down of the bar item; its end.
  PullDownEnd open_pull_down(int16_t item);
  bool choose_report(int16_t item);
  void choose_series();
  void start(const std::string& program, const std::vector<std::string>& line);
  void change_date();
  // The reports' data and date are usable; else the reason goes on row 24.
  bool reports_can_run();

  const Launcher& launcher_;
  MenuDescriptor bar_;
  DataRange range_;
  // A date the user set is kept across reloads; a default is worked out anew each time.
  AnalysisDate date_;
  std::string note_;  // shown on row 24 instead of the menu's prompt, once
  bool printout_lost_ = false;  // a program it started lost its printout
  // The row last selected in each pull-down, by bar item.
  int16_t selected_[bar_items] = {};
  std::vector<bool> series_marks_ = std::vector<bool>(series_reports, false);
};

// Runs at the start, after each program and when the user clears the date, since settings and data
// may have changed meanwhile.
void MainMenu::load() {
  // Without a parameters file the settings are empty, as the programs start.
  (void)read_system_parameters();
  range_ = read_data_range();
  if (date_.source != DateSource::given) {
    std::string unused;
    // Taking the value without a test is sound: with no text given and no reports wanted, the
    // choice has no path that returns nothing.
    date_ = *choose_analysis_date("", range_, false, unused);
  }
}

void MainMenu::draw_screen() {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  menu_bar(draw_only, bar_);
  draw_frame(status_top, status_bottom, status_left, status_right, 3, p.border_fg, p.border_bg,
             p.title_fg, " Analysis ");
  draw_status();
  prompt();
}

void MainMenu::draw_status() {
  const SystemParameters& p = system_parameters;
  // Blanks the inside of the frame first, so that a shorter text leaves no tail of a longer one
  // behind. The frame itself is not touched.
  scroll_region(0, p.screen_fg, p.screen_bg, status_top + 1, status_left + 1, status_bottom - 1,
                status_right - 1, 0);
  int16_t row = status_top + 1;
  put_text(row, label_column, p.screen_fg, p.screen_bg, "Analysis date");
  put_text(row, value_column, p.text_fg, p.text_bg, day_to_text(date_.day));
  int16_t year = 0, month = 0, day = 0;
  day_to_date(date_.day, year, month, day);
  char long_date[32] = "";
  // A date that cannot be formatted leaves the long form out and keeps the short one.
  if (format_date(long_date, year, month, day, 18) == 0)
    put_text(row, value_column + 10, p.text_fg, p.text_bg, long_date);
  put_text(row + 1, value_column, p.screen_fg, p.screen_bg, source_text(date_.source));
  put_text(row + 3, label_column, p.screen_fg, p.screen_bg, "Data path");
  put_text(row + 3, value_column, p.text_fg, p.text_bg, system_parameters.data_path);
  std::string held = range_.securities == 0
                         ? "no active securities"
                         : std::to_string(range_.securities) + " active securities";
  put_text(row + 3, value_column + 16, p.screen_fg, p.screen_bg, held.c_str());
}

void MainMenu::prompt() {
  std::string text = note_.empty() ? menu_prompt : note_;
  text.resize(std::min<size_t>(text.size(), screen_columns));
  show_prompt(text.c_str());
  // Clearing here makes a note appear once; the next call returns to the menu's own prompt.
  note_.clear();
}

// Relies on the note being empty on entry, which holds because each place that sets one goes on to
// prompt.
bool MainMenu::reports_can_run() {
  if (range_.securities == 0) {
    note_ = std::string("No prices in the data folder ") + system_parameters.data_path +
            ": see zeldata import or zeldata demo.";
  } else if (std::string problem = date_problem(date_.day, range_); !problem.empty()) {
    note_ = sentence(problem);
  }
  if (note_.empty()) return true;
  prompt();
  return false;
}

// The help calls around the program mirror those at the end and the start of run. The menu's help
// file is selected again afterwards.
void MainMenu::start(const std::string& program, const std::vector<std::string>& line) {
  show_help(-1);
  std::string error;
  int status = run_suite_program(launcher_, program, line, error);
  // Once set this stays set, so a later successful program does not hide the loss from the menu's
  // exit status.
  printout_lost_ = printout_lost_ || status == exit_printout_lost;
  select_help_file(launcher_help_file);
  show_help(0);
  load();
  std::string name = std::filesystem::path(program).filename().string();
  if (status < 0)
    note_ = "The program " + name + " could not be started: see zel --help.";
  else if (status == exit_printout_lost)
    note_ = "The printout of " + name + " was lost: the printer did not take it.";
  else if (status != 0)
    note_ = "The program " + name + " ended with exit status " + std::to_string(status) + ".";
  // Drawn after the reload and after the note is set, so the screen shows the new settings and the
  // outcome together.
  draw_screen();
}

bool MainMenu::choose_report(int16_t item) {
  // Covers single reports and the series alike, before any list of series reports opens.
  if (!reports_can_run()) return false;
  if (item == series_item) {
    choose_series();
  } else {
    start(launcher_.exprpt, report_arguments(date_.day, item_reports[item]));
  }
  return true;
}

void MainMenu::choose_series() {
  for (;;) {
    PullDown choice;
    choice.top = pull_down_top;
    choice.left = static_cast<int16_t>(menu_item_column(bar_, reports_item) - 1);
    choice.title = " Print Series ";
    choice.items = series_items;
    // The marks belong to the menu object rather than to this round, so they can carry over to the
    // next opening of the list.
    choice.marks = &series_marks_;
    if (pull_down(choice) != PullDownEnd::chosen) return;
    SeriesFlags flags{};
    bool any = false;
    // Rows and flags share one order: marking the first and last rows sets flags 0 and 4, the
    // Expert Analysis and the Signal Review.
    for (int i = 0; i < series_reports; ++i) {
      flags[i] = series_marks_[i];
      any = any || flags[i];
    }
    if (any) {
      start(launcher_.exprpt, series_arguments(date_.day, flags));
      return;
    }
    // Enter without a mark starts nothing; the list opens again with a hint.
    error_beep();
    note_ = "Mark the reports to print with the space bar, then press Enter.";
    prompt();
  }
}

PullDownEnd MainMenu::open_pull_down(int16_t item) {
  bool reports = item == reports_item;
  PullDown menu;
  menu.top = pull_down_top;
  menu.left = static_cast<int16_t>(menu_item_column(bar_, item) - 1);
  menu.title = reports ? " Reports " : " Utilities ";
  menu.items = reports ? std::span<const PullDownItem>(report_items)
                       : std::span<const PullDownItem>(utility_items);
  menu.selected = selected_[item];
  PullDownEnd end = pull_down(menu);
  // Stored whatever ended the pull-down, so walking along the bar and back finds the same row.
  selected_[item] = menu.selected;
  if (end != PullDownEnd::chosen) return end;
  if (reports) {
    choose_report(menu.selected);
  } else {
    // Utilities start without the checks on data and date that reports go through.
    start(launcher_.sysutil, utility_arguments(date_.day, item_utilities[menu.selected],
                                               terminal_display(launcher_.terminal)));
  }
  return end;
}

void MainMenu::change_date() {
  const SystemParameters& p = system_parameters;
  // Centres the window near the bar item: half of 27 is 13, so it begins 14 columns left of the
  // item's column.
  int16_t left = static_cast<int16_t>(menu_item_column(bar_, date_item) - 1 - date_width / 2);
  int16_t right = static_cast<int16_t>(left + date_width);
  // Both edges count, giving 5 rows of 28 columns at two bytes a cell, 280 bytes. The restore
  // below must name the same rectangle.
  std::vector<uint8_t> saved(
      static_cast<size_t>((date_bottom - date_top + 1) * (right - left + 1) * 2));
  save_region(date_top, left, date_bottom, right, saved.data());
  open_window(left, date_top, right, date_bottom, 3, p.menu_border_fg, p.menu_border_bg,
              p.menu_title_fg, " Analysis Date ");
  put_text(date_top + 2, left + 3, p.menu_text_fg, p.menu_text_bg, "Date");
  FieldDescriptor field;
  field.row = date_top + 2;
  field.column = static_cast<int16_t>(left + 12);
  field.size = 9;
  field.field_type = 'D';
  field.help_number = date_field_help;
  field.prompt = "Enter the analysis date, MM/DD/YY; clear it for the newest.  F1 for Help.";
  std::span<FieldDescriptor> fields(&field, 1);
  // The buffers must exist before the loop writes the initial text into them; every way out of the
  // loop leads to the call that frees them.
  allocate_field_buffers(fields);
  std::string initial = day_to_text(date_.day);
  for (;;) {
    // The size of 9 holds the eight characters of MM/DD/YY and the closing zero.
    std::snprintf(field.initial.get(), static_cast<size_t>(field.size), "%s", initial.c_str());
    int16_t key = 0;
    int16_t extended = edit_field(field, key);
    // Escape leaves the date as it was, since date_ is written only when an entry is accepted or
    // cleared.
    if (!extended && key == escape_character) break;
    // What was typed becomes the next initial text, so a refused date is there to be corrected.
    initial = field.result.get();
    // Slashes may remain in a cleared field, so a text of blanks and slashes counts as empty.
    if (initial.find_first_not_of(" /") == std::string::npos) {
      // Any source but given would do: it lets the reload choose, and the reload sets the final
      // source.
      date_.source = DateSource::today;  // not given: the default again
      load();
      break;
    }
    int16_t day = text_to_day(initial.c_str());
    std::string problem = date_problem(day, range_);
    if (problem.empty()) {
      // A date that filled the field waits in it for the Enter that takes it.
      if (ended_filled(extended, key)) continue;
      date_ = {day, DateSource::given};
      break;
    }
    error_beep();
    note_ = sentence(problem);
    prompt();
    // Waits for a key so that the reason can be read before editing resumes.
    next_key();
  }
  free_field_buffers(fields);
  restore_region(date_top, left, date_bottom, right, saved.data());
  // The restored region holds the screen from before the change, so the status window is drawn
  // again for the new date.
  draw_status();
  prompt();
}

int MainMenu::run() {
  select_help_file(launcher_help_file);
  show_help(0);
  load();
  draw_screen();
  for (;;) {
    menu_bar(choose_only, bar_);
    int16_t item = bar_.selected;
    // A negative selection means the bar was left without a choice, and ends the menu as Exit
    // does.
    if (item < 0 || item == exit_item) break;
    if (item == date_item) {
      change_date();
      continue;
    }
    // Left and Right walk along the bar, opening each neighbour's menu.
    for (;;) {
      PullDownEnd end = open_pull_down(item);
      // After a choice the same pull-down opens again, so several programs can be started in a
      // row.
      if (end == PullDownEnd::chosen) continue;
      if (end == PullDownEnd::closed) break;
      // Adding 3 steps left without a negative remainder: from Reports, (0 + 3) % 4 is 3, Exit.
      // Right from Utilities gives 2, Date.
      item =
          static_cast<int16_t>((item + (end == PullDownEnd::left ? bar_items - 1 : 1)) % bar_items);
      bar_.selected = item;
      menu_bar(draw_only, bar_);
      // Date and Exit have no pull-down, so walking onto them only lights them and returns to the
      // bar for a choice.
      if (item != reports_item && item != utilities_item) break;
    }
    prompt();
  }
  show_help(-1);
  return printout_lost_ ? exit_printout_lost : 0;
}

}  // namespace

int run_main_menu(const Launcher& launcher) {
  // The menu lives no longer than this call, so its reference to the launcher stays valid.
  MainMenu menu(launcher);
  return menu.run();
}
