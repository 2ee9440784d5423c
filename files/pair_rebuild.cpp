/*
 * Makes a fresh pair of files from the data records of a keyed pair and puts it in the old one's
 * place. rebuild_pair locks the old pair, copies both its files into memory and hands the bytes
 * down: records_to_keep settles which record a key gets, dropped_keys explains the old keys that
 * have gone, and write_new_pair writes the result and checks it. The renames come after the check
 * and the backup, so a failure before them leaves the old pair in place.
 */
#include "files/pair_rebuild.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "files/index_check.h"
#include "files/index_file.h"
#include "files/index_header.h"
#include "files/pair_access.h"
#include "platform/dos_files.h"

namespace {

constexpr unsigned new_file_permission = 0644;

std::string name_of(const char* base, const char* extension) {
  return std::string(base) + extension;
}

// Sends the bytes in pieces because the count for dos_write is held in 16 bits: 70000 bytes go as
// 32768, 32768 and 4464. A short write counts as failure, and true means that the commit succeeded
// too.
bool write_whole(int16_t handle, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    uint16_t piece = static_cast<uint16_t>(std::min<size_t>(bytes.size() - done, 32768));
    if (dos_write(handle, bytes.data() + done, piece) != piece) return false;
    done += piece;
  }
  return dos_commit(handle) == 0;
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  int16_t handle = dos_create(name.c_str(), new_file_permission);
  if (handle < 0) return false;
  bool written = write_whole(handle, bytes);
  // The close stands first so that it runs even after a failed write.
  return dos_close(handle) == 0 && written;
}

std::string trouble_text(const KeyedFile& file) {
  switch (file.trouble) {
    case KeyedTrouble::locked:
      return "it is in use by " + lock_holder_text(file.holder);
    case KeyedTrouble::journal_left:
      return "a change cut short waits to be rolled back, and the files cannot be written";
    default:
      return "its files cannot be written";
  }
}

// The records to index: key -> record number.
std::map<std::string, int16_t> records_to_keep(const std::vector<uint8_t>& data,
                                               const std::vector<bool>& on_chain,
                                               const std::map<std::string, int16_t>& old_index,
                                               int16_t length, RecordKey key_of,
                                               RebuildReport& report) {
  std::map<std::string, int16_t> kept;
  int records = static_cast<int>(data.size() / static_cast<size_t>(length));
  for (int16_t record = 1; record <= records; ++record) {
    const uint8_t* bytes =
        data.data() + static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    if (!record_holds_data(bytes, length) || on_chain[static_cast<size_t>(record)]) continue;
    std::string why;
    std::string key = key_of(bytes, length, why);
    if (key.empty() || key.size() > static_cast<size_t>(max_key_length)) {
      report.left_out.push_back({record, "", key.empty() ? why : "its key is too long"});
      continue;
    }
    // emplace leaves an earlier record of the same key in place. With records 3 and 41 under one
    // key, 41 is reported as left out, unless the old index names 41: then 41 takes the place and
    // 3 is reported. If the walk of the old index gave nothing, the first record stays.
    auto [at, added] = kept.emplace(key, record);
    if (added) continue;
    auto named = old_index.find(key);
    bool this_one = named != old_index.end() && named->second == record;
    report.left_out.push_back({this_one ? at->second : record, key, ""});
    if (this_one) at->second = record;
  }
  return kept;
}

// The keys of the old index that the new one lacks, each with the reason.
std::vector<DroppedKey> dropped_keys(const std::vector<IndexedRecord>& old_entries,
                                     const std::map<std::string, int16_t>& kept,
                                     const std::vector<uint8_t>& data, int16_t length,
                                     const std::vector<LeftOutRecord>& left_out) {
  std::vector<DroppedKey> dropped;
  size_t records = data.size() / static_cast<size_t>(length);
  for (const IndexedRecord& indexed : old_entries) {
    if (kept.count(indexed.key)) continue;
    DropReason reason = DropReason::other_key;
    // A record past the end is sorted out first, because it is in neither left_out nor kept and
    // would otherwise pass for empty. other_key remains for a record that is in kept under a
    // different key.
    if (indexed.record < 1 || static_cast<size_t>(indexed.record) > records) {
      reason = DropReason::past_end;
    } else if (std::any_of(left_out.begin(), left_out.end(), [&](const LeftOutRecord& out) {
                 return out.record == indexed.record;
               })) {
      reason = DropReason::left_out;
    } else if (std::none_of(kept.begin(), kept.end(), [&](const auto& entry) {
                 return entry.second == indexed.record;
               })) {
      reason = DropReason::empty;
    }
    dropped.push_back({indexed.key, indexed.record, reason});
  }
  return dropped;
}

// Writes the new pair; false when it cannot be written or does not check
// clean.
bool write_new_pair(KeyedFile& fresh, const std::vector<uint8_t>& data,
                    const std::map<std::string, int16_t>& kept, int16_t length,
                    std::string& error) {
  int16_t last = 0;
  for (const auto& [key, record] : kept) last = std::max(last, record);
  // The image ends with the highest kept record but is at least one block long: last = 40 at 32
  // bytes a record gives 1280 bytes, and with nothing kept it is one zeroed block. The places of
  // records not kept stay zero.
  std::vector<uint8_t> image(
      std::max<size_t>(block_size, static_cast<size_t>(last) * static_cast<size_t>(length)), 0);
  for (const auto& [key, record] : kept) {
    size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    std::copy_n(data.begin() + static_cast<long>(at), length,
                image.begin() + static_cast<long>(at));
  }
  if (!write_whole(fresh.data_handle, image) ||
      !write_whole(fresh.index_handle, std::vector<uint8_t>(block_size))) {
    error = "the new files cannot be written";
    return false;
  }
  load_index_header(fresh);
  for (const auto& [key, record] : kept) {
    if (index_insert(fresh, key.c_str(), record, 0) != 0) {
      error = "the new index cannot hold every key";
      return false;
    }
  }
  // Read back after the inserts, so that the write changes the next record number and keeps the
  // rest of the block as they left it. If 40 is the last kept record, the number becomes 41.
  uint8_t header[block_size];
  read_index_header(fresh, header);
  put_s16(header, header_next_record, static_cast<int16_t>(last + 1));
  write_index_header(fresh, header);
  std::vector<bool> is_kept(static_cast<size_t>(last) + 1, false);
  for (const auto& [key, record] : kept) is_kept[static_cast<size_t>(record)] = true;
  // Starts below last, which is itself kept: with 1, 2, 4 and 7 kept, it frees 6, 5 and 3. When
  // nothing is kept, last is 0 and the loop does not run.
  for (int16_t record = last - 1; record >= 1; --record) {
    if (!is_kept[static_cast<size_t>(record)]) free_data_record(fresh, record, length);
  }
  std::vector<std::string> problems = check_index(fresh.index_handle);
  RecordFindings findings = check_records(fresh, length);
  // The keys are looked up as well, because two keys with their records exchanged would leave no
  // record lost and none past the end.
  bool all_found = true;
  for (const auto& [key, record] : kept) {
    IndexSearch search;
    all_found =
        all_found && index_search(fresh, key.c_str(), 0, search) == 1 && search.record == record;
  }
  if (!problems.empty() || !findings.lost.empty() || !findings.past_end.empty() || !all_found) {
    error =
        "the new index does not check clean" + (problems.empty() ? "" : ": " + problems.front());
    return false;
  }
  // The commits in write_whole came before the inserts, the header and the freed records, so both
  // files are committed again.
  if (dos_commit(fresh.data_handle) != 0 || dos_commit(fresh.index_handle) != 0) {
    error = "the new files cannot be written";
    return false;
  }
  return true;
}

}  // namespace

bool rebuild_pair(const char* base_name, const char* new_base_name, const char* backup_base_name,
                  int16_t length, RecordKey key_of, RebuildReport& report) {
  report = RebuildReport{};
  if (length < 1 || length > block_size) {
    report.error = "the record length is outside 1 to 512";
    return false;
  }
  KeyedFile old;
  std::strncpy(old.base_name, base_name, base_name_size - 1);
  old.lock_wait = keyed_file.lock_wait;
  // open_pair returns the .DAT handle alone when it succeeds, so the .IDX handle needs its own
  // test before begin_change asks for the exclusive lock.
  if (open_pair(old, PairAccess::update) < 0 || old.index_handle < 0 || !begin_change(old)) {
    report.error =
        old.trouble == KeyedTrouble::none && (old.data_handle < 0 || old.index_handle < 0)
            ? "its files cannot be opened"
            : trouble_text(old);
    close_pair(old);
    return false;
  }
  read_index_roots(old);
  std::vector<uint8_t> data = read_data_file(old);
  std::vector<uint8_t> old_index_bytes = read_whole_file(old.index_handle);
  std::map<std::string, int16_t> old_index;
  IndexEntry entry;
  std::vector<IndexedRecord> old_entries;
  for (int16_t more = index_first(old, 0, entry); more; more = index_next(old, entry)) {
    old_index.emplace(entry.key, entry.record);
    old_entries.push_back({entry.key, entry.record});
  }
  std::map<std::string, int16_t> kept =
      records_to_keep(data, free_records(old, data, length), old_index, length, key_of, report);
  report.dropped = dropped_keys(old_entries, kept, data, length, report.left_out);

  KeyedFile fresh;
  std::strncpy(fresh.base_name, new_base_name, base_name_size - 1);
  std::string new_data = name_of(new_base_name, ".DAT"), new_index = name_of(new_base_name, ".IDX");
  fresh.data_handle = dos_create(new_data.c_str(), new_file_permission);
  fresh.index_handle = dos_create(new_index.c_str(), new_file_permission);
  // The new .IDX is locked before it gets its final name. A process that opens the pair between
  // the two renames has the old .DAT and the new .IDX; it waits for this lock, then take_lock
  // finds that its .DAT is no longer the named one and opens the pair anew.
  bool done = fresh.data_handle >= 0 && fresh.index_handle >= 0 &&
              lock_file(fresh.index_handle, FileLock::exclusive, 0);
  if (!done) report.error = "the new files cannot be made beside the old ones";
  done = done && write_new_pair(fresh, data, kept, length, report.error);
  if (done && !(write_file(name_of(backup_base_name, ".DAT"), data) &&
                write_file(name_of(backup_base_name, ".IDX"), old_index_bytes))) {
    report.error = "the copy of the old files cannot be written";
    done = false;
  }
  if (done && (dos_replace(new_index.c_str(), name_of(base_name, ".IDX").c_str()) != 0 ||
               dos_replace(new_data.c_str(), name_of(base_name, ".DAT").c_str()) != 0)) {
    report.error = "the new files cannot be renamed into place";
    done = false;
  }
  if (done) {
    // The files are in place; a folder that cannot be synced still holds them.
    (void)dos_commit_folder(new_index.c_str());
    report.kept = static_cast<int>(kept.size());
  }
  // The old pair stays open until the renames are over, so its exclusive lock covers the whole
  // time from the first read and no other user of the lock can make a change that the new pair
  // would lack.
  close_pair(old);
  close_pair(fresh);
  if (!done) {
    // Either may never have been made; the error already says what failed.
    (void)dos_delete(new_data.c_str());
    (void)dos_delete(new_index.c_str());
  }
  return done;
}
