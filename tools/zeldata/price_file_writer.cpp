/*
 * Converts a price file between its bytes and a header block with a run of weekday records.
 * Reading first requires the header block to be whole, then decodes one record for each weekday
 * between the header's two days. Writing builds the complete image in memory and only then hands
 * it to the host file layer. Both directions find a day's record through day_record_place, counted
 * from the first day, so the first day in the header and the placing of the records must agree.
 */
#include "tools/zeldata/price_file_writer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/trading_days.h"
#include "platform/dos_files.h"
#include "tools/zeldata/host_files.h"

namespace {

// Counts both ends: from a Monday to the Friday of the same week the indexes differ by 4, which
// gives 5.
int weekdays_between(int first_day, int last_day) {
  return weekday_index(last_day) - weekday_index(first_day) + 1;
}

}  // namespace

std::vector<uint8_t> price_file_image(const PriceFileContents& contents) {
  int records = weekdays_between(contents.first_day, contents.last_day);
  // One block for the header, then the records rounded up to whole blocks: a count that just fills
  // its last block adds none, one record more adds a block.
  int blocks = 1 + (records + day_records_per_block - 1) / day_records_per_block;
  // The zero fill gives weekdays missing from contents.days their empty record.
  std::vector<uint8_t> image(static_cast<size_t>(blocks) * block_size, 0);
  std::copy(contents.header.begin(), contents.header.end(), image.begin());
  // Must follow the copy of the header, whose own day fields these two replace.
  put_s16(image.data(), price_first_day_offset, contents.first_day);
  put_s16(image.data(), price_last_day_offset, contents.last_day);
  // Each day must be a weekday from first_day to last_day, as the image has room for that span
  // only. Blocks count from 1, the header being block 1, hence the subtraction.
  for (const PricedDay& priced : contents.days) {
    RecordPlace place = day_record_place(contents.first_day, priced.day);
    encode_day_record(image.data() + (place.block - 1) * block_size + place.offset, priced.record);
  }
  return image;
}

namespace {

PriceFileRead has_header_block(const std::string& path, const std::vector<uint8_t>& bytes,
                               std::string& error) {
  if (bytes.size() < block_size) {
    error = "the header block of " + path + " cannot be read (" + std::to_string(bytes.size()) +
            " of 512 bytes)";
    return PriceFileRead::damaged;
  }
  return PriceFileRead::read;
}

// The file's bytes (the first `limit` of them, or all for 0), which must
// hold its header block.
PriceFileRead read_header_bytes(const std::string& path, std::vector<uint8_t>& bytes, size_t limit,
                                std::string& error) {
  // With an error code the check does not throw; a path that cannot be examined, or is a folder,
  // counts as missing and leaves `error` as it was.
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) return PriceFileRead::missing;
  if (!read_host_file(path, bytes, error, limit)) return PriceFileRead::damaged;
  return has_header_block(path, bytes, error);
}

}  // namespace

// The high's whole part alone marks an unfilled record. Otherwise one nonzero field is enough, so
// a record with nothing but a volume holds prices.
bool holds_prices(const DayRecord& record) {
  if (record.high.whole == unfilled_high_whole) return false;
  return record.high.whole || record.high.fraction || record.low.whole || record.low.fraction ||
         record.close.whole || record.close.fraction || record.volume;
}

PriceFileRead read_price_file(const std::string& path, PriceFileContents& contents,
                              bool& short_file, std::string& error) {
  std::vector<uint8_t> bytes;
  PriceFileRead read = read_header_bytes(path, bytes, 0, error);
  if (read != PriceFileRead::read) return read;
  return parse_price_file(bytes, path, contents, short_file, error);
}

PriceFileRead parse_price_file(const std::vector<uint8_t>& bytes, const std::string& path,
                               PriceFileContents& contents, bool& short_file, std::string& error) {
  // Cleared first, so that nothing of an earlier file remains in the results when this one is
  // damaged.
  contents = PriceFileContents{};
  short_file = false;
  if (has_header_block(path, bytes, error) != PriceFileRead::read) return PriceFileRead::damaged;
  std::copy_n(bytes.begin(), block_size, contents.header.begin());
  PriceHeader header;
  decode_price_header(bytes.data(), header);
  // Equal days pass: they make a file of a single day.
  if (header.first_day > header.last_day) {
    error = "the header of " + path + " gives a first day " + std::to_string(header.first_day) +
            " after its last day " + std::to_string(header.last_day);
    return PriceFileRead::damaged;
  }
  contents.first_day = header.first_day;
  contents.last_day = header.last_day;
  contents.days.reserve(static_cast<size_t>(weekdays_between(header.first_day, header.last_day)));
  // The counter is an int because an int16_t could not step past a last day of 32767, and the loop
  // would not end.
  for (int day = header.first_day; day <= header.last_day; ++day) {
    if (weekday_of_day(day) >= 5) continue;
    RecordPlace place = day_record_place(header.first_day, day);
    size_t at = static_cast<size_t>(place.block - 1) * block_size + static_cast<size_t>(place.offset);
    DayRecord record;
    // A record that is cut off partway counts as missing too. The loop goes on, so `days` still
    // gets an entry for each weekday of the span.
    if (at + day_record_size <= bytes.size()) record = decode_day_record(bytes.data() + at);
    else short_file = true;
    contents.days.push_back(PricedDay{static_cast<int16_t>(day), record});
  }
  return PriceFileRead::read;
}

PriceFileRead read_price_header(const std::string& path, PriceHeader& header, std::string& error) {
  std::vector<uint8_t> bytes;
  // The limit keeps the read to the header block however long the history is. The order of the two
  // days is not checked here, and `header` is set only on success.
  PriceFileRead read = read_header_bytes(path, bytes, block_size, error);
  if (read == PriceFileRead::read) decode_price_header(bytes.data(), header);
  return read;
}

bool write_price_file(const std::string& path, const PriceFileContents& contents, std::string& error) {
  return replace_host_file(path, price_file_image(contents), 0644, error);
}

std::array<uint8_t, block_size> price_header_block(const char* symbol, const PriceHeader& header,
                                                   const char* type, const char* market) {
  std::array<uint8_t, block_size> block{};
  encode_price_header(block.data(), symbol, header, type, market);
  return block;
}

// `days` must lie within the span that `header` gives, since the image is sized from it.
bool write_price_history(const char* file_name, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market, const std::vector<PricedDay>& days,
                         std::string& error) {
  PriceFileContents contents;
  contents.header = price_header_block(symbol, header, type, market);
  contents.first_day = header.first_day;
  contents.last_day = header.last_day;
  contents.days = days;
  std::optional<std::string> path = host_path(file_name);
  if (!path) {
    error = std::string("cannot write ") + file_name + ": it lies outside its drive's folder";
    return false;
  }
  // A new file is written in place: there is no old file to keep.
  switch (write_new_host_file(*path, price_file_image(contents), 0644, error)) {
    case NewFile::written: return true;
    case NewFile::failed: return false;
    // The attempt to create the file is itself the test for an old one; only then is the image
    // built again and put in its place by renaming.
    case NewFile::exists: return write_price_file(*path, contents, error);
  }
  return false;
}
