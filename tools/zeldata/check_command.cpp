// check: the index of the security list and every record's price file.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "engine/security.h"
#include "files/blocks.h"
#include "files/index_check.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/iso_date.h"

namespace {

std::string day_text(int16_t day) {
  std::string iso = day_to_iso(day);
  return iso.empty() ? "day " + std::to_string(day) : iso;
}

// The problem of one security's price file, or the empty text.
std::string price_file_problem(const char* ticker) {
  char name[price_file_name_size];
  if (!price_file_name(data_file("").c_str(), ticker, name)) {
    return "the ticker cannot name a price file (it is never loaded)";
  }
  int16_t handle = dos_open(name, DosAccess::read_only);
  if (handle <= 0) return std::string("no price file ") + shown_path(name);
  uint8_t block[block_size] = {};
  int16_t read = read_block(handle, 1, block);
  dos_close(handle);
  if (read != block_size) {
    return "the header block of " + shown_path(name) + " cannot be read (" +
           std::to_string(read < 0 ? 0 : read) + " of 512 bytes)";
  }
  PriceHeader header;
  decode_price_header(block, header);
  if (header.first_day >= header.last_day) {
    return "first day " + day_text(header.first_day) + " is not before last day " +
           day_text(header.last_day);
  }
  return "";
}

// The records of SECLIST.DAT that hold anything: a new data file and freed
// records are zeros.
int stored_records() {
  std::optional<std::string> path = host_path(data_file("SECLIST.DAT"));
  std::vector<uint8_t> bytes;
  std::string error;
  if (!path || !read_host_file(*path, bytes, error)) return 0;
  int count = 0;
  for (size_t at = 0; at + security_record_length <= bytes.size(); at += security_record_length) {
    count += std::any_of(bytes.begin() + static_cast<long>(at),
                         bytes.begin() + static_cast<long>(at + security_record_length),
                         [](uint8_t b) { return b != 0; });
  }
  return count;
}

std::string lost_index(const char* state, int records) {
  return std::string("SECLIST.IDX: ") + state + ", but SECLIST.DAT holds " + std::to_string(records) +
         (records == 1 ? " record" : " records") +
         ": the index is lost (an add now would overwrite a record); keep a copy of both files";
}

int run_check(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata check: " << error << "\n";
    return exit_failed;
  }
  int records = data_file_exists("SECLIST.DAT") ? stored_records() : 0;
  if (!data_file_exists("SECLIST.IDX") && records > 0) {
    out << lost_index("missing", records) << "\n";
    err << "0 securities, 1 problem\n";
    return exit_failed;
  }
  if (!has_security_list()) {
    err << "zeldata check: no security list in " << arguments.positional[0] << "\n";
    return exit_failed;
  }
  std::vector<std::string> problems;
  for (const std::string& problem : check_index_file(data_file("SECLIST.IDX").c_str())) {
    problems.push_back("SECLIST.IDX: " + problem);
  }
  int securities = 0;
  open_security_list();
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    ++securities;
    std::string problem = price_file_problem(key);
    if (!problem.empty()) problems.push_back(std::string(key) + ": " + problem);
  }
  close_security_list();
  if (securities == 0 && records > 0) problems.push_back(lost_index("the index lists no security", records));
  for (const std::string& problem : problems) out << problem << "\n";
  err << securities << " securities, " << problems.size()
      << (problems.size() == 1 ? " problem\n" : " problems\n");
  return problems.empty() ? exit_done : exit_failed;
}

}  // namespace

const Command check_command{
    "check", "check DIR",
    "Checks the security list of DIR: the structure of its index (SECLIST.IDX)\n"
    "and, for every record, its price file: present, header readable, first day\n"
    "before last day; and that an index listing no security does not stand\n"
    "beside a data file holding records (a lost index). Lists each problem on\n"
    "standard output and exits with 1 when there is any.\n",
    {}, {}, 1, run_check};
