/*
 * Reads a pair's .DAT into memory and tests its whole records against what the .IDX can account
 * for. Both sources meet in one vector of marks: free_records follows the chain that starts in
 * block 1, and check_records adds the records that the walk of index 0 names, then looks for data
 * without a mark. Records count from 1, so slot 0 of the vector stays unused. free_records divides
 * by the length unchecked, so its caller must have ruled out zero.
 */
#include "files/pair_check.h"

#include <algorithm>
#include <cstring>

#include "files/index_header.h"
#include "files/index_search.h"
#include "platform/dos_files.h"

bool record_holds_data(const uint8_t* record, int16_t length) {
  // A 1-byte record gives an empty range here, so it never counts as holding data.
  return std::any_of(record + std::min<int16_t>(2, length), record + length,
                     [](uint8_t b) { return b != 0; });
}

std::vector<uint8_t> read_whole_file(int16_t handle) {
  std::vector<uint8_t> bytes;
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  if (size <= 0 || dos_seek(handle, 0, DosSeek::from_start) != 0) return bytes;
  bytes.resize(static_cast<size_t>(size));
  int32_t done = 0;
  while (done < size) {
    // The count passed to dos_read is 16 bits wide, hence the pieces: 70000 bytes come in as
    // 32768, 32768 and 4464.
    int32_t got =
        dos_read(handle, bytes.data() + done, static_cast<uint16_t>(std::min(size - done, 32768)));
    if (got <= 0) break;
    done += got;
  }
  // After a short or failed read, the zeros that resize put in must not pass for file content.
  bytes.resize(static_cast<size_t>(done));
  return bytes;
}

std::vector<uint8_t> read_data_file(const KeyedFile& file) {
  return read_whole_file(file.data_handle);
}

std::vector<bool> free_records(const KeyedFile& file, const std::vector<uint8_t>& data,
                               int16_t length) {
  int records = static_cast<int>(data.size() / static_cast<size_t>(length));
  std::vector<bool> on_chain(static_cast<size_t>(records) + 1, false);
  uint8_t header[block_size];
  if (!read_index_header(file, header) ||
      std::memcmp(header + header_signature, index_signature, sizeof index_signature) != 0) {
    return on_chain;
  }
  for (int record = get_u16(header, header_free_record); record >= 1 && record <= records;) {
    const uint8_t* bytes =
        data.data() + static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    // A mark already set means the chain has looped. A record with data ends the chain unmarked,
    // so a stray link cannot make live data count as free.
    if (on_chain[static_cast<size_t>(record)] || record_holds_data(bytes, length)) break;
    on_chain[static_cast<size_t>(record)] = true;
    record = length >= 2 ? get_u16(bytes, 0) : 0;
  }
  return on_chain;
}

RecordFindings check_records(KeyedFile& file, int16_t length) {
  RecordFindings findings;
  if (length < 1 || length > block_size) return findings;
  uint8_t header[block_size];
  findings.signed_header =
      read_index_header(file, header) &&
      std::memcmp(header + header_signature, index_signature, sizeof index_signature) == 0;
  std::vector<uint8_t> data = read_data_file(file);
  findings.data_records = static_cast<int>(data.size() / static_cast<size_t>(length));
  std::vector<bool> reached = free_records(file, data, length);
  IndexEntry entry;
  for (int16_t more = index_first(file, 0, entry); more; more = index_next(file, entry)) {
    ++findings.indexed;
    if (entry.record > findings.data_records)
      findings.past_end.push_back({entry.key, entry.record});
    else if (entry.record >= 1)
      reached[static_cast<size_t>(entry.record)] = true;
  }
  for (int record = 1; record <= findings.data_records; ++record) {
    const uint8_t* bytes =
        data.data() + static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    if (!record_holds_data(bytes, length)) continue;
    ++findings.holding_data;
    if (!reached[static_cast<size_t>(record)])
      findings.lost.push_back(static_cast<int16_t>(record));
  }
  return findings;
}
