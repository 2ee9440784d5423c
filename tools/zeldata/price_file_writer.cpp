#include "tools/zeldata/price_file_writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/trading_days.h"
#include "files/blocks.h"
#include "platform/dos_files.h"
#include "tools/zeldata/data_folder.h"

namespace {

// The temporary file beside `file_name`.
std::string temporary_name(const std::string& file_name) {
  size_t folder_end = file_name.find_last_of("\\:");
  std::string folder = folder_end == std::string::npos ? "" : file_name.substr(0, folder_end + 1);
  return folder + "ZELDATA.$$$";
}

std::vector<uint8_t> file_image(const char* symbol, const PriceHeader& header, const char* type,
                                const char* market, const std::vector<PricedDay>& days) {
  int records = weekday_index(header.last_day) - weekday_index(header.first_day) + 1;
  int blocks = 1 + (records + day_records_per_block - 1) / day_records_per_block;
  std::vector<uint8_t> image(static_cast<size_t>(blocks) * block_size, 0);
  encode_price_header(image.data(), symbol, header, type, market);
  for (const PricedDay& priced : days) {
    RecordPlace place = day_record_place(header.first_day, priced.day);
    encode_day_record(image.data() + (place.block - 1) * block_size + place.offset, priced.record);
  }
  return image;
}

// The image in as few writes as the block transfers allow, into the file
// open on `handle`, which is closed.
bool write_image(int16_t handle, const std::vector<uint8_t>& image) {
  const int blocks = static_cast<int>(image.size() / block_size);
  bool written = true;
  for (int first = 0; written && first < blocks; first += max_blocks_moved) {
    int count = std::min(max_blocks_moved, blocks - first);
    written = write_blocks(handle, static_cast<int16_t>(first + 1), count,
                           image.data() + static_cast<size_t>(first) * block_size) == count * block_size;
  }
  return dos_close(handle) == 0 && written;
}

}  // namespace

bool write_price_history(const char* file_name, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market, const std::vector<PricedDay>& days,
                         std::string& error) {
  std::vector<uint8_t> image = file_image(symbol, header, type, market, days);
  // A new file is written in place: there is no old file to keep.
  int16_t handle = dos_create_new(file_name, 0644);
  if (handle > 0 && write_image(handle, image)) return true;
  if (handle != dos_file_exists) {
    if (handle > 0) dos_delete(file_name);
    error = "cannot write " + shown_path(file_name);
    return false;
  }
  std::string temporary = temporary_name(file_name);
  handle = dos_create(temporary.c_str(), 0644);
  if (handle <= 0 || !write_image(handle, image)) {
    dos_delete(temporary.c_str());
    error = "cannot write " + shown_path(temporary);
    return false;
  }
  std::optional<std::string> from = host_path(temporary);
  std::optional<std::string> to = host_path(file_name);
  std::error_code failure;
  if (from && to) std::filesystem::rename(*from, *to, failure);
  if (!from || !to || failure) {
    dos_delete(temporary.c_str());
    error = "cannot replace " + shown_path(file_name) + (failure ? ": " + failure.message() : "");
    return false;
  }
  return true;
}
