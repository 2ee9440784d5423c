/*
 * Folds the day ranges of the active securities' price files into one range. Both list files must
 * exist before the list is opened; the walk then goes on while security_op returns more than 0,
 * and the list is closed after it. Each price file is opened, read and closed again within its own
 * step of the walk.
 */
#include "engine/data_range.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/price_file.h"
#include "engine/security.h"
#include "files/blocks.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"

namespace {

bool data_file_exists(const char* name) {
  std::optional<std::string> path = host_path(std::string(system_parameters.data_path) + name);
  std::error_code failure;
  // With the error_code overload a file system error gives false here instead of throwing.
  return path && std::filesystem::is_regular_file(*path, failure);
}

// The header of a security's price file; false when it does not read.
bool read_header(const char* ticker, PriceHeader& header) {
  char name[price_file_name_size];
  if (!price_file_name(system_parameters.data_path, ticker, name)) return false;
  int16_t handle = dos_open(name, DosAccess::read_only);
  if (handle <= 0) return false;
  uint8_t block[block_size] = {};
  // A short read counts as a failure. The handle is closed before the result is used, so both
  // outcomes release it.
  bool read = read_block(handle, 1, block) == block_size;
  dos_close(handle);
  if (read) decode_price_header(block, header);
  return read && header.first_day <= header.last_day;
}

}  // namespace

DataRange read_data_range() {
  DataRange range;
  range.has_security_list = data_file_exists("SECLIST.DAT") && data_file_exists("SECLIST.IDX");
  if (!range.has_security_list) return range;
  // A list that does not open finds no security: the range stays empty.
  (void)open_security_list();
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    PriceHeader header;
    if (record.status[0] != 'A' || !read_header(key, header)) continue;
    // The first header is taken as it is, since min with the initial 0 would keep first_day at 0.
    // Headers 500 to 900 and 300 to 800 give 300 to 900. The count may only go up after both
    // lines.
    range.first_day =
        range.securities ? std::min(range.first_day, header.first_day) : header.first_day;
    range.last_day = range.securities ? std::max(range.last_day, header.last_day) : header.last_day;
    ++range.securities;
  }
  close_security_list();
  return range;
}
