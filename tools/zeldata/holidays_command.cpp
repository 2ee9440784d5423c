// holidays: the exchange holidays of a year into the parameters file.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/blocks.h"
#include "lib/shown_text.h"
#include "lib/holiday_reminder.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/exchange_holidays.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/iso_date.h"

namespace {

// The installation folder, when --installation names one, is this drive.
constexpr char installation_drive = 'I';
// Octal file mode: read and write for the owner, nothing for anyone else.
constexpr unsigned owner_only = 0600;

const char make_parameters[] =
    "zel init DIR makes an installation with one (the utilities program's first-time set-up "
    "writes it)";

// The year of --year, or without it the year in force today.
std::optional<int> holidays_year(const Arguments& arguments, std::ostream& err) {
  std::string year_text = option_or(arguments, "year", "");
  // Tests whether the option was given, not whether its text is empty, so an empty --year is
  // refused below instead of taken as the default.
  if (!arguments.options.count("year")) {
    const int16_t today = today_day_number();
    int year = holidays_year_in_force(today);
    // After the observed Christmas of 2068 the year in force is 2069, which fails this test and
    // leads to the message.
    if (year >= first_holiday_year && year <= last_holiday_year) return year;
    err << "zeldata holidays: today, " << day_to_iso(today)
        << ", lies outside the exchange calendar of " << first_holiday_year << " to "
        << last_holiday_year << "; --year names the year\n";
    return std::nullopt;
  }
  int year = 0;
  std::from_chars_result end = std::from_chars(year_text.data(), year_text.data() + year_text.size(), year);
  // The number must use up the whole text: "2024x" leaves the end pointer short and is refused, as
  // are an empty text and a number too large for an int.
  if (year_text.empty() || end.ec != std::errc() || end.ptr != year_text.data() + year_text.size() ||
      year < first_holiday_year || year > last_holiday_year) {
    err << "zeldata holidays: --year wants a year from " << first_holiday_year << " to " << last_holiday_year
        << (year_text.empty() ? "" : ", not " + quoted_text(year_text)) << "\n";
    return std::nullopt;
  }
  return year;
}

// Checks everything before it changes anything: the year, the folder, the file's presence, its
// size and its format marker. The ten words are then replaced in memory and the file is written
// back in one step, so each refusal before that leaves it untouched.
int run_holidays(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::optional<int> given_year = holidays_year(arguments, err);
  if (!given_year) return exit_usage;
  int year = *given_year;
  std::string folder = option_or(arguments, "installation", "");
  std::string name = "SYSPARMS.IDX";
  std::string shown_folder = folder.empty() ? "the current folder" : folder;
  if (!folder.empty()) {
    std::error_code failure;
    // The error_code form reports an unreadable or missing path as false instead of throwing.
    if (!std::filesystem::is_directory(folder, failure)) {
      err << "zeldata holidays: " << folder << ": no such folder\n";
      return exit_failed;
    }
    // The file layer works with DOS names, so the folder is mounted as a drive and the file is
    // named I:\SYSPARMS.IDX. Without the option the bare name means the current folder.
    set_drive_folder(installation_drive, folder);
    name = std::string(1, installation_drive) + ":\\" + name;
  }
  std::optional<std::string> path = host_path(name);
  if (!path || !regular_file_exists(name)) {
    err << "zeldata holidays: no parameters file SYSPARMS.IDX in " << shown_folder << " (the "
        << "installation's folder); " << make_parameters << ", then run this again\n";
    return exit_failed;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_host_file(*path, bytes, error)) {
    err << "zeldata holidays: " << error << "\n";
    return exit_failed;
  }
  // The marker is read only when a whole block is there; a shorter file gets 0 and is reported by
  // its size instead.
  int16_t marker = bytes.size() >= block_size ? get_u16(bytes.data(), format_marker_offset) : 0;
  // A file longer than one block passes, and its remaining bytes are written back as they were
  // read.
  if (bytes.size() < block_size || marker != complete_format_marker) {
    err << "zeldata holidays: " << *path << " is incomplete ("
        << (bytes.size() < block_size ? std::to_string(bytes.size()) + " of 512 bytes"
                                      : "format marker " + std::to_string(marker) + ", not 253")
        << "); zel setup in the installation (or zel init --force DIR) writes it anew; nothing "
           "written\n";
    return exit_failed;
  }
  std::array<int16_t, holiday_count> words = holiday_words(year);
  for (int i = 0; i < holiday_count; ++i) {
    // Each date takes two bytes, so word i lies at holidays_offset + 2 * i and ten words cover 20
    // bytes.
    put_s16(bytes.data(), holidays_offset + 2 * i, words[static_cast<size_t>(i)]);
  }
  if (!replace_host_file(*path, bytes, owner_only, error)) {
    err << "zeldata holidays: " << error << "; nothing written\n";
    return exit_failed;
  }
  for (int i = 0; i < holiday_count; ++i) {
    int16_t day = words[static_cast<size_t>(i)];
    char line[80];
    // A cleared named holiday and an unused Other date are stored differently but print alike,
    // since neither is above 0. The longest label has 29 characters, so the dates line up in one
    // column.
    std::snprintf(line, sizeof line, "%-30s %s\n", holiday_word_names[static_cast<size_t>(i)],
                  day > 0 ? day_to_iso(day).c_str() : "none (the exchanges stay open)");
    out << line;
  }
  // The confirmation goes to the error stream, leaving the ten dates alone on the output.
  err << "wrote the exchange holidays of " << year << " into " << *path << "\n";
  return exit_done;
}

}  // namespace

// Both options take a value; there are no flags and no positional arguments.
const Command holidays_command{
    "holidays", "holidays [--year YYYY] [--installation DIR]",
    "Writes the New York exchange holidays of one year (1980 to 2068) into the ten\n"
    "holiday dates of the parameters file SYSPARMS.IDX, which the reports use to\n"
    "leave the days without trading out: New Year's Day, Washington's Birthday,\n"
    "Good Friday, Memorial Day, Independence Day, Labor Day, Thanksgiving Day and\n"
    "Christmas Day as observed, Martin Luther King Day (from 1998) and Juneteenth\n"
    "(from 2022) as the two Other dates. A New Year's Day on a Saturday is no\n"
    "closing: its date is left empty, as the holiday form leaves a cleared date.\n"
    "Every other byte of the file stays as it is. Prints the ten dates.\n"
    "--year YYYY         the year (default the year in force today: next year's\n"
    "                    once this year's Christmas Day, as observed, is past,\n"
    "                    when the programs' holiday reminder asks for them)\n"
    "--installation DIR  the folder of SYSPARMS.IDX (default the current folder,\n"
    "                    where the programs read it)\n"
    "The file must exist and be complete: the first-time set-up of the utilities\n"
    "program makes it.\n",
    {"year", "installation"}, {}, 0, run_holidays};
